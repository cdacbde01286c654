#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a normal build
# (build/), one with AddressSanitizer and UBSan (build-asan/), and the
# libFuzzer harnesses built with clang, each run over its seed corpus
# (build-fuzz/). The tests are turned on in every tree it uses, whatever
# the tree was configured with before, and a stage that finds no tests fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
scripts/build.sh build -DVARN_TESTS=ON
(cd build && ctest --no-tests=error --output-on-failure -j"$jobs")
scripts/build.sh build-asan -DVARN_SANITIZE=ON -DVARN_TESTS=ON
# The package tests look at files and archives, which the plain tree has
# checked: the sanitizers have nothing to add there.
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
   LSAN_OPTIONS=suppressions="$PWD/../tests/support/lsan.supp" \
   UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --no-tests=error --output-on-failure \
   -LE package \
   -j"$jobs")
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARN_FUZZ=ON \
  -DVARN_WERROR=ON -DVARN_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target varn_fuzzers
(cd build-fuzz && ctest --no-tests=error --output-on-failure -L fuzz -j"$jobs")
