#!/usr/bin/env bash
# Installs what is missing, builds VARNCFG alone, and starts it in a fresh
# demo directory (build/demo) whose GE points at a sample GEcho setup. The
# build says one line; its output is shown only when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh
echo "Building varncfg in build/ ..."
log=$(mktemp)
if ! scripts/build.sh build --target varncfg >"$log" 2>&1; then
  cat "$log" >&2
  rm -f -- "$log"
  exit 1
fi
rm -f -- "$log"
demo=$root/build/demo

if [ -x demo/make-demo.sh ]; then
  demo/make-demo.sh "$demo"
else
  # A minimal stand-in: a SETUP.GE of revision 2 with a log file, no VARN.CFG.
  rm -rf -- "$demo"
  mkdir -p -- "$demo/gecho"
  head -c 5605 /dev/zero >"$demo/gecho/SETUP.GE"
  printf '\x02\x00' | dd of="$demo/gecho/SETUP.GE" bs=1 seek=0 conv=notrunc status=none
  printf '\x01' | dd of="$demo/gecho/SETUP.GE" bs=1 seek=8 conv=notrunc status=none
  printf 'C:\\GECHO\\GECHO.LOG' | dd of="$demo/gecho/SETUP.GE" bs=1 seek=1007 conv=notrunc status=none
fi

cd "$demo"
GE=$demo/gecho exec "$root/build/varncfg"
