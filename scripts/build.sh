#!/usr/bin/env bash
# build.sh [DIR [cmake options...] [--target NAME...]]: configures and builds
# into DIR (default build), with warnings as errors as every build of the
# project's own is; with --target only the targets named (and what they
# need) are built.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
options=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = --target ] && [ $# -ge 2 ]; then
    targets+=(--target "$2")
    shift 2
  else
    options+=("$1")
    shift
  fi
done
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARN_WERROR=ON "${options[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
