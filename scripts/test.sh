#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a normal build
# (build/), one with AddressSanitizer and UBSan (build-asan/), and the
# libFuzzer harnesses built with clang, each run over its seed corpus
# (build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
scripts/build.sh build
(cd build && ctest --output-on-failure -j"$jobs")
scripts/build.sh build-asan -DVARN_SANITIZE=ON
# The package tests look at files and archives, which the plain tree has
# checked: the sanitizers have nothing to add there.
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
   LSAN_OPTIONS=suppressions="$PWD/../tests/support/lsan.supp" \
   UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -LE package \
   -j"$jobs")
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARN_FUZZ=ON \
  -DVARN_WERROR=ON -DVARN_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target varn_fuzzers
(cd build-fuzz && ctest --output-on-failure -L fuzz -j"$jobs")
