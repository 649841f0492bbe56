#!/usr/bin/env bash
# Renders the pictures of docs/screens with the debug build: a new player's board, a trained
# player's full board, the new-moto and level-up panels, the shop's two lists, the wheels exchange,
# the guide's dialogues, panel and hint, the advertising banner, a rewarded video and the consent
# form, the turbo panel, a turbo under way and the offline earnings panel, the prize wheel at rest
# and turning, the missions and the daily rewards, the settings menu with its help list, the rating
# invitation, the confirmation of an import of the player's progress, the loading scene (loading the
# game, and waiting long for the cloud copy), the games service's leaderboards and achievements
# screens and its invitation to connect, an insect wave and its boss, a snow event, four moments of
# the animated introduction, and the sample texts of every language (all 540 × 960,
# software renderer), the full board on a 19.5:9 phone (540 × 1170) and the shop on a 3:4 tablet
# (768 × 1024), the game's icon (256 px), and the full board in a full-screen window on a 16:9
# desktop (1920 × 1080, on a private Xvfb; skipped, saying so, without one).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TW_BUILD_DIR:-build/debug}
cmake --build "$build" --target trundlewick sample_texts icon_pngs >/dev/null
out=docs/screens
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for scene in new_player full_board new_moto_panel level_up_panel shop_motos shop_equipment wheels_exchange \
             tall_phone tablet_shop guide_store_dialogue guide_run_dialogue guide_merge_dialogue guide_garbage_panel \
             guide_merge_hint ad_banner ad_rewarded_video turbo_panel turbo_running offline_earnings \
             roulette_panel roulette_spinning missions_panel daily_rewards \
             menu_panel menu_help rate_panel progress_import connect_services \
             insect_wave insect_boss weather_snow intro_boxes intro_merging intro_turbo intro_closing; do
  (cd "$work" && "$OLDPWD/$build/app/trundlewick" --headless --scenario "$OLDPWD/tests/screenshots/$scene.scn" >/dev/null)
  cp "$work/$scene.png" "$out/$scene.png"
done
# The games service's screens for a player whose account has a history.
mkdir -p "$work/cloud"
cp tests/screenshots/games_service_account.json "$work/cloud/games_service.json"
(cd "$work" && "$OLDPWD/$build/app/trundlewick" --headless --scenario "$OLDPWD/tests/screenshots/games_leaderboards.scn" \
  --cloud-dir "$work/cloud" >/dev/null)
cp "$work/games_leaderboards.png" "$work/games_achievements.png" "$out/"
# The loading scene of a signed-in player whose cloud copy does not come: still waiting after
# 11 s, then loading the game scene after 13 s (frames counted from the start, 60 a second).
for shot in loading_slow_cloud:720 loading_scene:785; do
  "$build/app/trundlewick" --headless --screen 540x960 --services-signin ok --services-read-delay 20 \
    --frames "${shot#*:}" --screenshot "$out/${shot%%:*}.png" >/dev/null
done
"$build/tools/sample_texts" "$out/languages.png" 540x960 >/dev/null
cp "$build/icons/trundlewick-256.png" "$out/icon.png"
# The consent form over the loading screen of a first start, as a window shows it (offscreen).
"$build/app/trundlewick" --data-dir "$work/consent" --software --ads-consent needed \
  --screenshot "$out/ad_consent.png" --after 2 >/dev/null 2>&1

# The full board as a player's saved game (the wall clock now, so no minutes away), then the game
# in full screen on a 16:9 desktop, drawn by the window itself.
if command -v Xvfb >/dev/null; then
  sed -e "s/^clock .*/clock $(date -u +%Y-%m-%dT%H:%M:%SZ)/" -e "s/^screenshot .*/quit/" \
    tests/screenshots/full_board.scn >"$work/full_board_saved.scn"
  "$build/app/trundlewick" --headless --scenario "$work/full_board_saved.scn" --data-dir "$work/player" >/dev/null
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy "$build/app/trundlewick" --data-dir "$work/player" \
    --fullscreen --screenshot "$out/fullscreen_16x9.png" --after 2 >/dev/null
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
else
  echo "screens.sh: no Xvfb, so no full-screen picture (scripts/install-deps.sh installs it)" >&2
fi
# Smaller files when optipng is there (lossless).
if command -v optipng >/dev/null; then
  optipng -quiet -o2 "$out"/{new_player,full_board,languages,tall_phone,tablet_shop,icon}.png
  [ -f "$out/fullscreen_16x9.png" ] && optipng -quiet -o2 "$out/fullscreen_16x9.png"
fi
ls -l "$out"/{new_player,full_board,languages,tall_phone,tablet_shop,icon}.png "$out"/fullscreen_16x9.png
