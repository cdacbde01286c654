#!/usr/bin/env bash
# The demo directory: file sizes and the bytes VARNCFG relies on.
set -euo pipefail
src=${1:?source dir}
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# hex FILE OFFSET COUNT: the bytes as one lower-case hex string.
hex() { od -An -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'; }

out=$("$src/demo/make-demo.sh" "$scratch/demo" 2>&1) || fail "make-demo.sh failed: $out"
[ -z "$out" ] || fail "make-demo.sh printed: $out"
setup=$scratch/demo/gecho/SETUP.GE
sched=$scratch/demo/SCHEDULE.DAT
[ ! -e "$scratch/demo/VARN.CFG" ] || fail "VARN.CFG must not exist"
[ "$(stat -c %s "$setup")" = 5605 ] || fail "SETUP.GE size"
[ "$(stat -c %s "$sched")" = $((1 + 4 * 115)) ] || fail "SCHEDULE.DAT size"

check() { # FILE OFFSET HEX WHAT
  local got
  got=$(hex "$1" "$2" $((${#3} / 2)))
  [ "$got" = "$3" ] || fail "$4: offset $2 holds $got, expected $3"
}
ascii() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }

check "$setup" 0 0200 "setup revision"
check "$setup" 8 01 "log style"
check "$setup" 1007 "$(ascii 'C:\GECHO\GECHO.LOG')00" "log file"
check "$setup" 3101 "$(ascii 'FidoNet backbone')00" "group A"
check "$setup" $((3101 + 21 * 25)) "$(ascii 'Private areas')00" "group Z"

check "$sched" 0 01 "schedule revision"
# Record 1: the default record renamed, last run 14 Mar 2024.
check "$sched" 1 "$(ascii 'DAILY.@DNU')00" "record 1 name"
check "$sched" 17 ffffff070190800001010000000000e8070e03 "record 1 fields"
# Record 2: groups A+B, Last 7 days, weekly on Monday, not before 06:00.
check "$sched" $((1 + 115 + 16)) 0300000010900200010100000600 "record 2 fields"
check "$sched" $((1 + 115 + 35)) "$(ascii 'C:\BIN\POST.BAT WEEK@WNU.TXT')00" "record 2 command"
# Record 4: yearly on 31 Dec.
check "$sched" $((1 + 3 * 115 + 20)) 401000021f0c00 "record 4 fields"

# A directory that the script did not make is never replaced.
mkdir "$scratch/mine" && echo keep >"$scratch/mine/file"
if "$src/demo/make-demo.sh" "$scratch/mine" 2>/dev/null; then fail "replaced a foreign directory"; fi
[ "$(cat "$scratch/mine/file")" = keep ] || fail "foreign file touched"
# Made twice: the second run replaces the first.
"$src/demo/make-demo.sh" "$scratch/demo" || fail "second run"
echo "demo directory ok"
