#!/bin/sh
# Times UPDATE on a million-record revision-0 SCHEDULE.DAT against cp of the
# same file, cp then sync, and a durable replace of an existing file of that
# size (cp to a new name, sync of it, rename over the old one, sync of the
# directory), all in the same run; prints the medians and the ratios.
# Usage: bench/update_bench.sh [path/to/update] [repetitions]
set -eu

update=$(realpath "${1:-build/update}")
reps=${2:-5}
records=1000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# One 114-byte record: report name, numbers, command, NUL padded.
python3 - "$work/source.dat" "$records" <<'PY'
import struct, sys
name = b"REPORT.@DNU".ljust(16, b"\0")
numbers = struct.pack("<IHHBB4s4s", 0x07FFFFFF, 0x9001, 0x0080, 1, 1, b"\0\6\0\0", b"\xc6\7\1\1")
command = b"C:\\VARN\\POST.BAT %1".ljust(80, b"\0")
record = name + numbers + command
assert len(record) == 114
with open(sys.argv[1], "wb") as out:
    chunk = record * 10000
    for _ in range(int(sys.argv[2]) // 10000):
        out.write(chunk)
PY
head -c 512 /dev/zero > "$work/VARN.CFG"
printf '\004' | dd of="$work/VARN.CFG" conv=notrunc status=none

now() { date +%s%N; }
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

: > "$work/update.times"
: > "$work/cp.times"
: > "$work/cpsync.times"
: > "$work/replace.times"
# Every timed step starts from the same state: the file it replaces freshly
# written and everything flushed to the disk (untimed), so that no step pays
# for the write-back of the one before.
settle() { sync -f "$work"; }
i=0
while [ "$i" -lt "$reps" ]; do
  cp "$work/source.dat" "$work/SCHEDULE.DAT"; settle
  start=$(now); (cd "$work" && "$update" > /dev/null); end=$(now)
  echo $((end - start)) >> "$work/update.times"
  # UPDATE replaces an existing file, so cp overwrites one too.
  cp "$work/source.dat" "$work/copy.dat"; settle
  start=$(now); cp "$work/source.dat" "$work/copy.dat"; end=$(now)
  echo $((end - start)) >> "$work/cp.times"
  cp "$work/source.dat" "$work/copy.dat"; settle
  start=$(now); cp "$work/source.dat" "$work/copy.dat"; sync "$work/copy.dat"; end=$(now)
  echo $((end - start)) >> "$work/cpsync.times"
  # What UPDATE does, done by the tools: a new file beside the old one,
  # flushed, renamed over it, and the directory flushed.
  cp "$work/source.dat" "$work/old.dat"; settle
  start=$(now)
  cp "$work/source.dat" "$work/new.dat"; sync "$work/new.dat"
  mv -f "$work/new.dat" "$work/old.dat"; sync "$work"
  end=$(now)
  echo $((end - start)) >> "$work/replace.times"
  i=$((i + 1))
done

size=$(stat -c %s "$work/SCHEDULE.DAT")
[ "$size" -eq $((1 + 115 * records)) ] || { echo "wrong output size $size" >&2; exit 1; }
u=$(median < "$work/update.times")
c=$(median < "$work/cp.times")
s=$(median < "$work/cpsync.times")
r=$(median < "$work/replace.times")
awk -v u="$u" -v c="$c" -v s="$s" -v r="$r" -v n="$reps" 'BEGIN {
  printf "UPDATE, %d records (median of %d):  %.1f ms\n", 1000000, n, u / 1e6
  printf "cp of the same file:                  %.1f ms  ratio %.2f\n", c / 1e6, u / c
  printf "cp, then sync of the copy:            %.1f ms  ratio %.2f\n", s / 1e6, u / s
  printf "durable replace (cp, sync, mv, sync): %.1f ms  ratio %.2f\n", r / 1e6, u / r
}'
