#!/usr/bin/env bash
# Renders docs/screens/languages/<code>_main.png and <code>_shop.png: a trained player's main
# screen and the open shop in the languages whose scripts need a look (right to left, CJK, Thai,
# Cyrillic, the longest Latin texts), 540 × 960 with the software renderer.
#   tools/language_screens.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/release}
cmake --build "$build" --target trundlewick >/dev/null
out=docs/screens/languages
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
while IFS='|' read -r code language; do
  cat >"$work/$code.scn" <<SCN
clock 2026-12-23T10:00:00Z
seed 3
language "$language"
screen 540x960
store others "GuideWelcome:1|GuideMerge:1|GuideRun:1|GuideStore:1|GuideLastBuyed:1|GuideWheels:1|GuideScrews:1|GuideTurbo:1|GuideMenu:1|GuideGarbage:1|ScrewsSave:42|WheelsSave:7|Level:5|LevelProgress:0.4"
store slot "Slot1Moto:Moto3|Slot2Moto:Moto2|Slot3Moto:Moto2|Slot4Status:1|Slot4Moto:Moto1"
boot
advance 2
screenshot ${code}_main.png
tap Button_Shop
advance 1
screenshot ${code}_shop.png
SCN
  (cd "$work" && "$root/$build/app/trundlewick" --headless --scenario "$code.scn" >/dev/null)
  cp "$work/${code}_main.png" "$work/${code}_shop.png" "$out/"
done <<'LANGUAGES'
ar|Arabic
iw-IL|Hebrew
zh-CN|Chinese (simplified)
zh-TW|Chinese (traditional)
ja-JP|Japanese
ko-KR|Korean
th|Thai
ru-RU|Russian
de-DE|German
LANGUAGES
if command -v optipng >/dev/null; then optipng -quiet -o2 "$out"/*.png; fi
ls -l "$out"
