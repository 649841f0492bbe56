#!/usr/bin/env bash
# Builds the fuzz targets (the "fuzz" preset: clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs one for SECONDS (default 60) on a copy of its seed corpus, in the build
# folder: whatever the fuzzer adds to the corpus, and any crash or hang it finds, stays there.
#   tests/fuzz/run.sh TARGET [SECONDS] [more libFuzzer options]
#   tests/fuzz/run.sh all [SECONDS]      every target, one after the other
# TARGET: saved_game, secure_store, cloud_copy, language_file, moto_data, rewards_data, build_config,
# scenario.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
target=${1:?usage: tests/fuzz/run.sh TARGET [SECONDS]}
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${TW_JOBS:-8}"
out="$root/build/fuzz/runs"
run() {
  local name=$1
  shift
  mkdir -p "$out/$name/corpus" "$out/$name/findings"
  cp -n "$root/tests/fuzz/corpus/$name/"* "$out/$name/corpus/" 2>/dev/null || true
  # Sanitizer reports stop the run; the language files and the store may hold up to 64 KiB.
  "$root/build/fuzz/tests/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$out/$name/findings/" "$@" "$out/$name/corpus"
}
if [[ $target == all ]]; then
  for name in saved_game secure_store cloud_copy language_file moto_data rewards_data build_config scenario; do run "$name" "$@"; done
else
  run "$target" "$@"
fi
