#!/usr/bin/env bash
# A window run with none of the game's fonts installed could draw no text: it does not start, says
# why on standard error and in its log, and exits 2. The fonts are hidden under empty mounts in a
# mount namespace of the test's own.
#   no_fonts.sh GAME WORK_DIR
# Exits 77 (skipped) where the test cannot make a mount namespace.
set -euo pipefail
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
if ! unshare -m true 2>/dev/null; then
  echo "no mount namespace here: skipped"
  exit 77
fi
set +e
unshare -m bash -c "
  mount --make-rprivate /
  for fonts in /usr/share/fonts /usr/share/fonts-droid-fallback; do
    [ -d \$fonts ] && mount -t tmpfs tmpfs \$fonts
  done
  env -u DISPLAY -u WAYLAND_DISPLAY '$game' --first-frame --data-dir '$work/data'" > "$work/out" 2> "$work/err"
status=$?
set -e
message="none of the game's fonts is installed"
if [ $status -ne 2 ] || ! grep -qF "trundlewick: the game could not start: $message" "$work/err" ||
   ! grep -qF "$message" "$work/data/game.log"; then
  echo "exit $status; expected 2 and \"$message\" on standard error and in the log"
  cat "$work/err"
  exit 1
fi
echo "1 passed, 0 failed"
