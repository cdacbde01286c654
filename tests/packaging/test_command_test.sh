#!/usr/bin/env bash
# The test command (scripts/test.sh) with the project's own build script, the
# real cmake and ctest, over a small stand-in project in a scratch copy:
#  - a build/ configured with the tests off (as a sysop's install could leave
#    it) still gets its tests run;
#  - a stage that finds no tests fails the command instead of passing;
# and the README's install steps use a build tree of their own.
set -euo pipefail
src=${1:?source dir}
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# make_project DIR: the command and build scripts, no package installs, and a
# project whose tests note in ran/ that they ran. The tree named by
# STANDIN_EMPTY in the environment gets no test at all.
make_project() {
  mkdir -p "$1/scripts"
  cp "$src/scripts/test.sh" "$src/scripts/build.sh" "$1/scripts/"
  printf '#!/bin/sh\nexit 0\n' >"$1/scripts/deps.sh"
  chmod +x "$1/scripts/deps.sh"
  cat >"$1/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(standin NONE)
option(VARN_TESTS "" ON)
option(VARN_FUZZ "" OFF)
option(VARN_SANITIZE "" OFF)
option(VARN_WERROR "" OFF)
enable_testing()
add_custom_target(varn_fuzzers)
get_filename_component(tree ${CMAKE_BINARY_DIR} NAME)
if("$ENV{STANDIN_EMPTY}" STREQUAL tree)
  return()
endif()
if(VARN_TESTS)
  add_test(NAME plain COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_SOURCE_DIR}/ran/${tree})
endif()
if(VARN_FUZZ)
  add_test(NAME fuzz COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_SOURCE_DIR}/ran/${tree})
  set_tests_properties(fuzz PROPERTIES LABELS fuzz)
endif()
EOF
  mkdir "$1/ran"
}

# Trees left with the tests off: every stage runs its tests.
make_project "$scratch/off"
cmake -S "$scratch/off" -B "$scratch/off/build" -DVARN_TESTS=OFF >/dev/null
cmake -S "$scratch/off" -B "$scratch/off/build-asan" -DVARN_TESTS=OFF >/dev/null
"$scratch/off/scripts/test.sh" >"$scratch/off.log" 2>&1 ||
  { cat "$scratch/off.log" >&2; fail "test.sh failed on the stand-in project"; }
for tree in build build-asan build-fuzz; do
  [ -e "$scratch/off/ran/$tree" ] || { cat "$scratch/off.log" >&2; fail "no test ran in $tree/"; }
done

# A tree without tests, at any stage: the command fails.
for tree in build build-asan build-fuzz; do
  make_project "$scratch/none-$tree"
  if STANDIN_EMPTY=$tree "$scratch/none-$tree/scripts/test.sh" >"$scratch/none.log" 2>&1; then
    cat "$scratch/none.log" >&2
    fail "test.sh passed although $tree/ holds no test"
  fi
  grep -q 'No tests were found' "$scratch/none.log" ||
    { cat "$scratch/none.log" >&2; fail "test.sh failed on $tree/, but not for want of tests"; }
done

# The README's install steps configure and build a tree the test command
# does not use.
install_steps=$(sed -n '/^## Installing/,/^## /p' "$src/README.md")
trees=$(grep -o -- '-B [^ ]*' <<<"$install_steps" | sed 's/^-B //' | sort -u)
[ -n "$trees" ] || fail "README: no build tree in the install steps"
for tree in $trees; do
  case $tree in
    build | build-asan | build-fuzz) fail "README installs from $tree/, which scripts/test.sh uses" ;;
  esac
  grep -q -- "--build $tree\b" <<<"$install_steps" || fail "README: $tree/ is configured but not built"
done
echo "test command ok"
