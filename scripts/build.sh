#!/usr/bin/env bash
# build.sh [DIR [cmake options...]]: configures and builds into DIR (default build),
# with warnings as errors as every build of the project's own is.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARN_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
