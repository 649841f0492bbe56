#!/usr/bin/env bash
# Renders the pictures of docs/screens with the debug build: a new player's board, a trained
# player's full board, the new-moto and level-up panels, the shop's two lists, the wheels exchange,
# the guide's dialogues, panel and hint, and the sample texts of every language (all 540 × 960,
# software renderer), and the full board on a 19.5:9 phone (540 × 1170) and the shop on a 3:4 tablet
# (768 × 1024).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TW_BUILD_DIR:-build/debug}
cmake --build "$build" --target trundlewick sample_texts >/dev/null
out=docs/screens
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for scene in new_player full_board new_moto_panel level_up_panel shop_motos shop_equipment wheels_exchange \
             tall_phone tablet_shop guide_store_dialogue guide_run_dialogue guide_merge_dialogue guide_garbage_panel \
             guide_merge_hint; do
  (cd "$work" && "$OLDPWD/$build/app/trundlewick" --headless --scenario "$OLDPWD/tests/screenshots/$scene.scn" >/dev/null)
  cp "$work/$scene.png" "$out/$scene.png"
done
"$build/tools/sample_texts" "$out/languages.png" 540x960 >/dev/null
# Smaller files when optipng is there (lossless).
if command -v optipng >/dev/null; then optipng -quiet -o2 "$out"/{new_player,full_board,languages,tall_phone,tablet_shop}.png; fi
ls -l "$out"/{new_player,full_board,languages,tall_phone,tablet_shop}.png
