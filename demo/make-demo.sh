#!/usr/bin/env bash
# make-demo.sh DIR: creates DIR afresh as a demo directory for VARNCFG:
#   DIR/gecho/SETUP.GE  a GEcho setup with a log file, a log style and 26 group names
#   DIR/SCHEDULE.DAT    revision byte 1 and four schedules
# and no VARN.CFG, so VARNCFG offers to create one and imports SETUP.GE.
# Every value written is listed in demo/README.md. Needs only bash and coreutils.
# Prints nothing on success.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: make-demo.sh DIR" >&2
  exit 2
fi
dir=$1
marker=.varn-demo

# Only an empty directory or one this script made is replaced: a mistyped
# DIR must never cost anyone their files.
if [ -e "$dir" ]; then
  if [ ! -d "$dir" ]; then
    echo "make-demo.sh: $dir exists and is not a directory" >&2
    exit 1
  fi
  if [ -n "$(ls -A "$dir")" ] && [ ! -f "$dir/$marker" ]; then
    echo "make-demo.sh: $dir is not empty and was not made by make-demo.sh" >&2
    exit 1
  fi
  rm -rf -- "$dir"
fi
mkdir -p -- "$dir/gecho"
: >"$dir/$marker"

# --- byte writers (binary output goes straight to stdout, never through $(...))

byte() { printf "\\x$(printf %02x $(($1 & 255)))"; }
le16() { byte "$1"; byte $(($1 >> 8)); }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16)); }
zeros() { [ "$1" -gt 0 ] && head -c "$1" /dev/zero; return 0; }
# text WIDTH STRING: the string, NUL-terminated and zero-padded to WIDTH bytes.
text() {
  if [ ${#2} -ge "$1" ]; then
    echo "make-demo.sh: '$2' does not fit in $1 bytes" >&2
    exit 1
  fi
  printf '%s' "$2"
  zeros $(($1 - ${#2}))
}
# poke FILE OFFSET: writes stdin into FILE at OFFSET without truncating it.
poke() { dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

# --- SETUP.GE: 5605 bytes, only the fields VARNCFG reads are set

setup=$dir/gecho/SETUP.GE
zeros 5605 >"$setup"
le16 2 | poke "$setup" 0                         # revision
byte 1 | poke "$setup" 8                         # log style: 1 = Binkley
text 80 'C:\GECHO\GECHO.LOG' | poke "$setup" 1007 # log file
groups=(
  "FidoNet backbone" "FidoNet zone 2" "FidoNet regional" "FidoNet net 280"
  "Local sysop areas" "Dutch echoes" "German echoes" "English echoes"
  "Programming" "Operating systems" "Hardware" "Amateur radio"
  "Science" "Books and films" "Music" "Games"
  "Sports" "Buy and sell" "Jobs" "Politics"
  "Religion" "Humour" "Test areas" "Announcements"
  "File echoes info" "Private areas"
)
for i in "${!groups[@]}"; do
  text 21 "${groups[$i]}" | poke "$setup" $((3101 + 21 * i))
done

# --- SCHEDULE.DAT: revision 1, each record the default record with changes

# record NAME GROUPS TYPE WHEN DAY MONTH WIDTH HOUR MINUTE YEAR RUNDAY RUNMONTH COMMAND
record() {
  text 16 "$1"
  le32 "$2"
  le16 "$3"
  le16 "$4"
  byte "$5"
  byte "$6"
  byte "$7"
  byte "$9" # notBefore: minute, hour, hundredths, seconds
  byte "$8"
  byte 0
  byte 0
  le16 "${10}" # lastRun: year, day, month
  byte "${11}"
  byte "${12}"
  text 80 "${13}"
}

{
  byte 1
  record 'DAILY.@DNU' 0x07FFFFFF 0x9001 0x0080 1 1 0 0 0 2024 14 3 ''
  record 'WEEK@WNU.TXT' 0x00000003 0x9010 0x0002 1 1 0 6 0 2024 11 3 'C:\BIN\POST.BAT WEEK@WNU.TXT'
  record 'M@MNA@YR4.TXT' 0x03FFFFFF 0x4004 0x0100 31 1 30 23 30 0 1 1 ''
  record 'YEAR@YR4.TXT' 0x04000005 0x1040 0x0200 31 12 0 0 0 0 1 1 'C:\BIN\ARCHIVE.BAT'
} >"$dir/SCHEDULE.DAT"
