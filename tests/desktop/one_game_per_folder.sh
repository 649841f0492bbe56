#!/usr/bin/env bash
# One game at a time on a data folder: a second start on the folder of a running game is refused,
# names the running game's process and touches nothing; the first game's save stays intact and is
# read again by the next start once the first has ended.
#   one_game_per_folder.sh GAME
set -euo pipefail
game=$(realpath "$1")
work=$(mktemp -d)
first=
cleanup() {
  if [ -n "$first" ]; then kill "$first" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
data=$work/data

# A game played and saved once (a new install's first 50 s: its introduction, then the game).
"$game" --headless --frames 3000 --data-dir "$data" >"$work/setup.out" 2>&1 || fail "the first run failed: $(cat "$work/setup.out")"
[ -s "$data/settings.dat" ] || fail "the first run saved nothing"

# The game again, running for a long while; its lock names it once it holds the folder.
"$game" --headless --frames 5184000 --data-dir "$data" >"$work/first.out" 2>&1 &
first=$!
for _ in $(seq 600); do
  [ "$(cat "$data/trundlewick.lock" 2>/dev/null)" = "$first" ] && break
  kill -0 "$first" 2>/dev/null || fail "the running game ended early: $(cat "$work/first.out")"
  sleep 0.05
done
[ "$(cat "$data/trundlewick.lock" 2>/dev/null)" = "$first" ] || fail "the running game never held the folder"
before=$(cd "$data" && sha256sum settings.dat* | sort)
log_lines=$(wc -l <"$data/game.log")

# Second starts on the same folder, headless and as a window: refused.
for second in "--headless --frames 60" "--screenshot $work/shot.png --after 0.2"; do
  status=0
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY "$game" $second --data-dir "$data" >"$work/second.out" 2>"$work/second.err" || status=$?
  [ "$status" -ne 0 ] || fail "a second game ($second) on a folder in use was not refused"
  grep -q "process $first" "$work/second.err" || fail "the refusal does not name the running game ($first): $(cat "$work/second.err")"
  grep -q -- "--data-dir" "$work/second.err" || fail "the refusal does not say how to play anyway: $(cat "$work/second.err")"
  ! grep -q "ran .* frames" "$work/second.out" || fail "the refused game ran frames"
  [ ! -e "$work/shot.png" ] || fail "the refused game drew a picture"
done
after=$(cd "$data" && sha256sum settings.dat* | sort)
[ "$before" = "$after" ] || fail "a refused game changed the saved game"
[ "$(wc -l <"$data/game.log")" -ge "$log_lines" ] || fail "the log shrank"
! tail -n "+$((log_lines + 1))" "$data/game.log" | grep -q "OnApplicationQuit" || fail "a refused game wrote into the running game's log"

# A scenario run goes on in a folder of its own beside the running game.
cat >"$work/boot.scn" <<'SCN'
boot
expect active pista2 yes
SCN
"$game" --headless --scenario "$work/boot.scn" >"$work/scenario.out" 2>&1 || fail "a scenario beside the running game failed: $(cat "$work/scenario.out")"

# The running game ends as a player closing it would (Ctrl+C, SIGTERM): with its save.
kill -TERM "$first"
status=0
wait "$first" || status=$?
first=
[ "$status" -eq 0 ] || fail "the running game ended with $status on SIGTERM: $(cat "$work/first.out")"
grep -q "ran .* frames" "$work/first.out" || fail "the running game did not end normally"
grep -q "PlayerPrefs saved to disk" "$data/game.log" || fail "the running game did not save as it ended"

# The next start has the folder to itself and reads the save.
"$game" --headless --frames 30 --data-dir "$data" >"$work/third.out" 2>&1 || fail "the next start failed: $(cat "$work/third.out")"
if grep -q "SecurePrefs:" "$data/game.log"; then fail "the save was damaged: $(grep "SecurePrefs:" "$data/game.log")"; fi
[ "$(grep -c "minuts since last init" "$data/game.log")" -ge 2 ] || fail "the next starts did not read the saved game"
echo "one game per folder: ok"
