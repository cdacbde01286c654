#!/usr/bin/env bash
# The build refuses an include that runs up the layers, written with quotes
# or with angle brackets, and builds what runs down them. A copy of the
# source tree, configured without tests; each case edits one file.
set -euo pipefail
src=${1:?source dir}
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
tree=$scratch/src build=$scratch/build
mkdir "$tree"
for entry in "$src"/* "$src"/.clang-format; do
  case $(basename "$entry") in build*) continue ;; esac
  cp -R "$entry" "$tree/"
done
cmake -S "$tree" -B "$build" -DVARN_TESTS=OFF >/dev/null

# The default build stops at the check before anything of records/ compiles.
cp "$tree/records/file_io.cpp" "$scratch/saved"
sed -i '1a #include "toolkit/screen.h"' "$tree/records/file_io.cpp"
if cmake --build "$build" >"$scratch/log" 2>&1; then fail "the default build took an upward include"; fi
grep -q 'records/file_io.cpp: includes toolkit/screen.h (records may not use' "$scratch/log" ||
  fail "no word of the upward include: $(cat "$scratch/log")"
[ ! -e "$build/records/libvarn_records.a" ] || fail "records/ was compiled all the same"
cp "$scratch/saved" "$tree/records/file_io.cpp"

# file | the line put on top | refused?
while IFS='|' read -r file line refused; do
  cp "$tree/$file" "$scratch/saved"
  sed -i "1a $line" "$tree/$file"
  if cmake --build "$build" --target varn_layers >"$scratch/log" 2>&1; then
    [ "$refused" = no ] || fail "$file: $line was taken"
  else
    [ "$refused" = yes ] || fail "$file: $line was refused: $(cat "$scratch/log")"
    grep -q "Includes that run up the layers" "$scratch/log" || fail "$file: $(cat "$scratch/log")"
  fi
  cp "$scratch/saved" "$tree/$file"
done <<'TABLE'
records/file_io.h|#include <toolkit/screen.h>|yes
records/file_io.cpp|#  include   <platform/dos_view.h>|yes
config/run.cpp|#include <setup/main_flow.h>|yes
update/main.cpp|#include "tests/support/scratch_dir.h"|yes
setup/main_flow.cpp|#include <tests/support/scratch_dir.h>|yes
toolkit/screen.cpp|#include <records/file_io.h>|no
records/file_io.cpp|#include <vector>|no
records/file_io.cpp|#include <version>|no
TABLE
cmake --build "$build" --target varn_layers >/dev/null || fail "the tree as it is was refused"
echo "layers ok"
