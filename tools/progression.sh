#!/usr/bin/env bash
# The progression curve of a fresh install: the bot plays three seeds of each policy (the active
# player for a simulated day, the casual one for a simulated week) side by side with the release
# build, then docs/progression.md and docs/progression.png are written from what it saw. About
# twenty minutes on an idle eight-core machine.
#   tools/progression.sh                 both policies, seeds 1 to 3
#   TW_ACTIVE_HOURS=6 TW_CASUAL_HOURS=48 tools/progression.sh    shorter runs
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "${TW_JOBS:-$(nproc)}" --target trundlewick_bot progression_report
out=build/release/progression
rm -rf "$out"
mkdir -p "$out"
bot=build/release/tools/trundlewick_bot
runs=()
pids=()
for policy in active casual; do
  hours=${TW_ACTIVE_HOURS:-24}
  [ "$policy" = casual ] && hours=${TW_CASUAL_HOURS:-168}
  for seed in 1 2 3; do
    name="$policy-$seed"
    "$bot" --player "$policy" --seed "$seed" --hours "$hours" --check --csv "$out/$name.csv" >"$out/$name.txt" 2>&1 &
    pids+=("$!")
    runs+=("$policy:$seed:$out/$name.csv")
  done
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
cat "$out"/*.txt
if [ "$status" -ne 0 ]; then
  echo "progression: a bot run failed (see above); docs/progression.md is left as it was" >&2
  exit 1
fi
build/release/tools/progression_report docs/progression.md docs/progression.png "${runs[@]}"
echo "progression: docs/progression.md and docs/progression.png written"
