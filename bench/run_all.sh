#!/bin/sh
# Builds the programs and the terminal benchmark, then runs both benchmarks.
# Usage: bench/run_all.sh [build-dir] [runs]
set -eu
build=${1:-build}
runs=${2:-7}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j"$(nproc)" --target varncfg update tty_bench > /dev/null
# A freshly linked binary's pages count as private dirty until written back.
sync
echo "$(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2), $(date +%F)"
"$build/bench/tty_bench" "$build/varncfg" "$runs"
bench/update_bench.sh "$build/update" "$runs"
