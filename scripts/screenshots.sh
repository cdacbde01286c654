#!/usr/bin/env bash
# screenshots.sh [--check] [BUILD_DIR]: renders VARNCFG's main screens, as the
# program itself draws them, to docs/screenshots/*.svg.
#   --check    render into a scratch directory and fail when docs/screenshots
#              differs (the images are not current); change nothing.
#   BUILD_DIR  the build tree to use (default build); make_screenshots is built there.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target make_screenshots -j"$(nproc)" >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
demo/make-demo.sh "$scratch/demo"
mkdir "$scratch/out"
"$build/make_screenshots" "$scratch/demo" "$scratch/out"

if [ $check -eq 1 ]; then
  if ! diff -r -q docs/screenshots "$scratch/out" >"$scratch/diff"; then
    cat "$scratch/diff" >&2
    echo "The screenshots in docs/screenshots are not current; run scripts/screenshots.sh" >&2
    exit 1
  fi
  exit 0
fi
mkdir -p docs/screenshots
rm -f docs/screenshots/*.svg
cp "$scratch/out"/*.svg docs/screenshots/
