#!/usr/bin/env bash
# A start at which neither the settings file nor its backup can be read (here strace makes every
# open of them fail with EACCES, as for files left owned by another user) keeps both files as they
# are: the game plays a session that is not saved, sets nothing aside as damaged, and exits 3;
# twice in a row; the next normal start finds the saved game.
#   read_error.sh GAME WORK_DIR
# Exits 77 (skipped) without strace.
set -euo pipefail
game=$1
work=$2
command -v strace >/dev/null || { echo "no strace here: skipped"; exit 77; }
rm -rf "$work"
data="$work/data"
"$game" --headless --frames 3000 --data-dir "$data" >/dev/null  # past the new install's introduction
"$game" --headless --frames 60 --data-dir "$data" >/dev/null  # now with a backup
main=$(sha256sum < "$data/settings.dat")
backup=$(sha256sum < "$data/settings.dat.bak")
for start in 1 2; do
  set +e
  # The new game played instead shows its introduction (which saves nothing), then tries to save.
  # (The leak checker of an address-sanitizer build cannot run under strace.)
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -o /dev/null -e inject=openat:error=EACCES -P "$data/settings.dat" -P "$data/settings.dat.bak" \
    "$game" --headless --frames 3000 --data-dir "$data" >/dev/null 2>"$work/err"
  status=$?
  set -e
  if [ $status -ne 3 ]; then echo "start $start: exit $status, not 3"; cat "$work/err"; exit 1; fi
  [ "$(sha256sum < "$data/settings.dat")" = "$main" ] || { echo "start $start: settings.dat changed"; exit 1; }
  [ "$(sha256sum < "$data/settings.dat.bak")" = "$backup" ] || { echo "start $start: the backup changed"; exit 1; }
  if ls "$data" | grep -q damaged; then echo "start $start: a file was set aside as damaged"; exit 1; fi
  grep -qF "notice shown: notice_save_unread" "$data/game.log" || { echo "start $start: no notice"; exit 1; }
done
lines=$(wc -l < "$data/game.log")
"$game" --headless --frames 60 --data-dir "$data" >/dev/null
if tail -n +$((lines + 1)) "$data/game.log" | grep -qF "SecurePrefs: "; then
  echo "the normal start did not read the settings file as it was"
  tail -n +$((lines + 1)) "$data/game.log" | grep -F "SecurePrefs: "
  exit 1
fi
echo "1 passed, 0 failed"
