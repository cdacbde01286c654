#!/usr/bin/env bash
# The build stamp of the Information screen, as the build writes it: from
# SOURCE_DATE_EPOCH in UTC when that is set, in the screen's fixed form; else
# renewed only when a program source is newer than the stamp.
set -euo pipefail
src=${1:?source dir}
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
stamp=$scratch/build_stamp.cpp
mkdir "$scratch/program"
echo 'int main() {}' >"$scratch/program/main.cpp"
echo "$scratch/program" >"$scratch/inputs"
write_stamp() { cmake -DINPUTS="$scratch/inputs" -DOUTPUT="$stamp" -P "$src/cmake/build_stamp.cmake"; }
# date_and_time: what the stamp holds, as "date|time".
date_and_time() {
  sed -n 's/.*BuildDate() { return "\(.*\)"; }/\1/p' "$stamp" | tr '\n' '|'
  sed -n 's/.*BuildTime() { return "\(.*\)"; }/\1/p' "$stamp"
}

# epoch -> date|time, whatever the local zone
while read -r epoch expected; do
  TZ=Pacific/Kiritimati SOURCE_DATE_EPOCH=$epoch write_stamp
  [ "$(date_and_time)" = "${expected//_/ }" ] || fail "epoch $epoch: $(date_and_time)"
done <<'TABLE'
1704585600 Jan__7_2024|00:00:00
1700000000 Nov_14_2023|22:13:20
1735689599 Dec_31_2024|23:59:59
TABLE

# Without SOURCE_DATE_EPOCH: the local time of the build...
unset SOURCE_DATE_EPOCH
rm -f "$stamp"
write_stamp
[[ "$(date_and_time)" =~ ^[A-Z][a-z][a-z]\ [\ 1-3][0-9]\ [0-9]{4}\|[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$ ]] ||
  fail "local stamp: $(date_and_time)"
# ...kept while no source changed, so that nothing recompiles...
cp -p "$stamp" "$scratch/first"
sleep 1.1
write_stamp
cmp -s "$stamp" "$scratch/first" || fail "the stamp changed though no source did"
[ "$(stat -c %y "$stamp")" = "$(stat -c %y "$scratch/first")" ] || fail "the stamp was rewritten"
# ...and renewed when one did.
touch "$scratch/program/main.cpp"
write_stamp
cmp -s "$stamp" "$scratch/first" && fail "the stamp was not renewed after a source changed"
echo "build stamp ok"
