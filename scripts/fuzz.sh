#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the libFuzzer harnesses with clang (build-fuzz/)
# and runs each for SECONDS (default 60) from its seed corpus. Findings are
# left in build-fuzz/fuzz/ as crash-* files.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/deps.sh
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DVARN_FUZZ=ON -DVARN_TESTS=OFF
for f in build-fuzz/fuzz/fuzz_*; do
  name=$(basename "$f")
  corpus=build-fuzz/fuzz/corpus/${name#fuzz_}
  mkdir -p "$corpus"
  tests/fuzz/seeds.sh "${name#fuzz_}" "$corpus"
  (cd build-fuzz/fuzz && "./$name" -max_total_time="$seconds" "corpus/${name#fuzz_}")
done
