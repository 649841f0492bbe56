#!/usr/bin/env bash
# `cmake --install` into a temporary prefix gives a game that runs from there: its version, a short
# headless game with its assets found beside the installed game (not in the source tree it was
# built from), a menu entry naming the installed game, and its icon.
#   installed_game.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.out" 2>&1 || fail "cmake --install failed: $(cat "$work/install.out")"
game=$prefix/bin/trundlewick
[ -x "$game" ] || fail "no game at $game"

"$game" --version >"$work/version" || fail "--version failed"
grep -Eq '^Trundlewick [0-9]+\.[0-9]+\.[0-9]+$' "$work/version" || fail "--version says \"$(cat "$work/version")\""

# Run from an unrelated folder, so nothing is found through the current one; 50 s, so that the
# new install's introduction has ended and the game saves as it quits.
(cd "$work" && "$game" --headless --frames 3000 --data-dir "$work/data") >"$work/run.out" 2>&1 ||
  fail "the installed game did not run: $(cat "$work/run.out")"
grep -q "ran 3000 frames" "$work/run.out" || fail "the installed game did not run its frames: $(cat "$work/run.out")"
grep -q "assets: $prefix/share/trundlewick/assets$" "$work/data/game.log" ||
  fail "the installed game did not take its own assets: $(grep 'assets:' "$work/data/game.log")"
grep -q "Localized text file: $prefix/share/trundlewick/assets/lang/" "$work/data/game.log" ||
  fail "the installed game read its texts from elsewhere"
grep -q "PlayerPrefs saved to disk" "$work/data/game.log" || fail "the installed game did not save"

# The desktop's menu entry and icon.
entry=$prefix/share/applications/trundlewick.desktop
[ -f "$entry" ] || fail "no menu entry at $entry"
head -1 "$entry" | grep -qx '\[Desktop Entry\]' || fail "the menu entry has no [Desktop Entry] group"
for line in "Type=Application" "Name=Trundlewick" "Exec=$game" "Icon=trundlewick" "Terminal=false"; do
  grep -qx -- "$line" "$entry" || fail "the menu entry lacks \"$line\""
done
grep -q '^Categories=.*Game;' "$entry" || fail "the menu entry is not in the games category"
[ -s "$prefix/share/icons/hicolor/scalable/apps/trundlewick.svg" ] || fail "no scalable icon"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/trundlewick.svg" || fail "the scalable icon is not an SVG"
for size in 48 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/trundlewick.png
  [ -s "$png" ] || fail "no ${size}x${size} icon"
  # The PNG header holds the width and height as big-endian words at bytes 16 and 20.
  dims=$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')
  [ "$dims" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "the ${size}x${size} icon is not that size ($dims)"
done
echo "the installed game runs: ok"
