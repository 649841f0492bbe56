#!/usr/bin/env bash
# Builds the saved-game fuzz target with libFuzzer and AddressSanitizer, apart from the normal
# build, and runs it for SECONDS (default 60) on a copy of the corpus:
#   tests/fuzz/build.sh [SECONDS]
# The target lands in build/fuzz/saved_game_fuzz; a crash or hang is written to build/fuzz/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build/fuzz"
seconds=${1:-60}
mkdir -p "$out/obj" "$out/corpus"
export root
export flags="-std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -I$root/src $(pkg-config --cflags libsodium fribidi)"

# The engine (without the window backend) and the game core. An engine file this clang cannot
# compile (it lacks a few C++20 features, such as lambdas that capture structured bindings) is
# compiled by g++ without instrumentation instead; the code under test, the game core, always
# goes through clang.
compile() {
  local src=$1 obj=$2
  if ! clang++ $flags -c "$src" -o "$obj" 2>"$obj.log"; then
    if [[ $src == "$root"/src/engine/* ]]; then
      g++ -std=c++20 -O1 -g -I"$root/src" $(pkg-config --cflags libsodium fribidi) -c "$src" -o "$obj" || return 1
      echo "compiled by g++: ${src#$root/}"
    else
      cat "$obj.log" >&2
      return 1
    fi
  fi
}
export -f compile
find "$root/src/engine" "$root/src/core" -name '*.cpp' ! -path '*/backend/sdl/*' | sort |
  while read -r src; do
    obj="$out/obj/$(echo "${src#$root/src/}" | tr '/' '_').o"
    if [[ ! -f $obj || $src -nt $obj ]]; then echo "$src $obj"; fi
  done | xargs -r -n 2 -P 4 bash -c 'compile "$@"' _

clang++ $flags -fsanitize=fuzzer "$root/tests/fuzz/saved_game_fuzz.cpp" "$out"/obj/*.o \
  $(pkg-config --libs libsodium fribidi) -lpthread -o "$out/saved_game_fuzz"

cp "$root"/tests/fuzz/corpus/* "$out/corpus/"
"$out/saved_game_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$out/" "$out/corpus"
