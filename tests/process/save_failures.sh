#!/usr/bin/env bash
# Saves that fail on a real file system: a read-only folder and a full one (small tmpfs mounts in
# a mount namespace of their own, so nothing outside the test sees them). The game plays on, tells
# the player (its notice), logs why on standard error when even the log cannot be written, keeps
# the saved game it found, and exits 3 because its last save failed.
#   save_failures.sh GAME WORK_DIR
# Exits 77 (skipped) where the test cannot make a mount namespace (not root, no unshare).
set -euo pipefail
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
if ! unshare -m true 2>/dev/null; then
  echo "no mount namespace here: skipped"
  exit 77
fi

# A saved game to start from (a new install saves once its introduction is over).
"$game" --headless --frames 3000 --data-dir "$work/saved" >/dev/null
test -s "$work/saved/settings.dat"

# Runs the game on a tmpfs of SIZE holding the saved game, after SETUP (a shell line run in the
# mounted folder); checks the exit status, what standard error says and that the store is unchanged.
check() {
  local name=$1 size=$2 setup=$3 said=$4 notice=$5
  local dir="$work/$name"
  mkdir -p "$dir"
  set +e
  unshare -m bash -c "
    set -e
    mount --make-rprivate /
    mount -t tmpfs -o size=$size tmpfs '$dir'
    cp '$work/saved/settings.dat' '$dir/'
    before=\$(sha256sum < '$dir/settings.dat')
    cd '$dir' && $setup && cd /
    set +e
    '$game' --headless --frames 120 --data-dir '$dir' > '$work/$name.out' 2> '$work/$name.err'
    status=\$?
    after=\$(sha256sum < '$dir/settings.dat')
    [ \"\$before\" = \"\$after\" ] || { echo 'the saved game changed' >> '$work/$name.err'; exit 99; }
    exit \$status"
  local status=$?
  set -e
  if [ $status -ne 3 ]; then
    echo "$name: exit $status, not 3"
    cat "$work/$name.err"
    exit 1
  fi
  for text in "could not save settings.dat" "$said" "notice shown: $notice" "PlayerPrefs could not be saved to disk"; do
    if ! grep -qF "$text" "$work/$name.err"; then
      echo "$name: standard error does not say \"$text\""
      cat "$work/$name.err"
      exit 1
    fi
  done
  echo "$name: ok"
}

check read_only 1m "mount -o remount,ro '$work/read_only'" "Read-only file system" notice_save_failed
check full 256k "(dd if=/dev/zero of=filler bs=4k 2>/dev/null || true)" "No space left on device" notice_save_full
echo "2 passed, 0 failed"
