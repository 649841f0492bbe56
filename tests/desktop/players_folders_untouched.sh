#!/usr/bin/env bash
# Runs that are not a player's game (a headless run, a screenshot, a start-up measurement) without
# --data-dir play in a temporary folder: $XDG_DATA_HOME stays untouched, the window's place is not
# kept under $XDG_CONFIG_HOME, and the temporary folder is gone when the run ends.
#   players_folders_untouched.sh GAME
set -euo pipefail
game=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$work/data" "$work/config" "$work/home" "$work/tmp"
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config HOME=$work/home TMPDIR=$work/tmp
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)

check() {
  local what=$1
  shift
  local status=0
  (cd "$work" && "$@") >"$work/out" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "$what failed ($status): $(cat "$work/out")"
  [ -z "$(ls -A "$work/data")" ] || fail "$what wrote into \$XDG_DATA_HOME: $(find "$work/data" | head -5)"
  # (The sound server's client may keep its own files in the configuration folder.)
  [ ! -e "$work/config/trundlewick" ] || fail "$what wrote into \$XDG_CONFIG_HOME/trundlewick"
  [ -z "$(find "$work/home" -iname '*trundlewick*')" ] || fail "$what wrote into \$HOME"
  [ -z "$(ls -A "$work/tmp" | grep trundlewick)" ] || fail "$what left its temporary folder behind"
}
check "a --screenshot run" "${no_display[@]}" "$game" --screenshot "$work/shot.png" --after 0.3
[ -s "$work/shot.png" ] || fail "the screenshot run drew nothing"
check "a headless --screenshot run" "$game" --headless --screenshot "$work/shot2.png" --frames 10
check "a headless --frames run" "$game" --headless --frames 60
check "a --first-frame run" "${no_display[@]}" "$game" --first-frame
grep -q "first frame of GameScene" "$work/out" || fail "the --first-frame run did not reach the game scene"

# With a folder named, the run plays there (past the new install's introduction, which saves nothing).
"$game" --headless --frames 3000 --data-dir "$work/named" >/dev/null 2>&1 || fail "a run with --data-dir failed"
[ -s "$work/named/settings.dat" ] || fail "a run with --data-dir saved nothing there"
echo "the player's folders are untouched: ok"
