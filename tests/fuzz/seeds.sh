#!/usr/bin/env bash
# seeds.sh NAME DIR: writes the seed corpus of fuzzer NAME into DIR, made
# from documented values (the demo directory and a few hand-made inputs).
set -euo pipefail
name=$1
dir=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$dir"
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
"$here/../../demo/make-demo.sh" "$demo/d"
case $name in
  key_decoder)
    # First byte: bit 0 = UTF-8; then (time << 4 | length - 1) before each chunk.
    printf '\001\002\033[A' >"$dir/up"
    printf '\001\002\033OB\003\033[1;5C' >"$dir/ss3-and-modified"
    printf '\000\001\033z\340\341' >"$dir/alt-and-meta"
    printf '\001\000\033\360\000\033' >"$dir/lone-esc"
    printf '\001\003\342\226\221\302\245' >"$dir/utf8"
    printf '\001\017\033[<0;12;5M\033[I\033[200~x' >"$dir/mouse-focus-paste"
    printf '\001\004\033[15~\033[2' >"$dir/split"
    ;;
  schedule_file)
    cp "$demo/d/SCHEDULE.DAT" "$dir/demo"
    : >"$dir/empty"
    printf '\001' >"$dir/revision-only"
    printf '\000' >"$dir/revision-0"
    head -c 200 "$demo/d/SCHEDULE.DAT" >"$dir/partial-record"
    ;;
  gecho_setup)
    cp "$demo/d/gecho/SETUP.GE" "$dir/demo"
    : >"$dir/empty"
    head -c 5604 "$demo/d/gecho/SETUP.GE" >"$dir/one-short"
    head -c 1020 "$demo/d/gecho/SETUP.GE" >"$dir/cut-in-log-file"
    ;;
  config_file)
    # Version 4, every other byte 0; the demo has no VARN.CFG.
    { printf '\004'; head -c 511 /dev/zero; } >"$dir/version-4"
    : >"$dir/empty"
    head -c 511 "$dir/version-4" >"$dir/one-short"
    { cat "$dir/version-4"; printf 'beyond the record'; } >"$dir/longer"
    # Every text field full, with no NUL anywhere.
    { printf '\004'; head -c 511 /dev/zero | tr '\0' 'X'; } >"$dir/no-nul"
    ;;
  config_text)
    # Texts as varn-config export writes them: a new VARN.CFG, the demo's
    # schedules, files of bytes that no field can show (raw bytes
    # everywhere), the least text and one with errors.
    program=${VARN_CONFIG:-$here/../../build-fuzz/varn-config}
    bytes() { # COUNT SEED: the same bytes on every run
      LC_ALL=C awk -v n="$1" -v s="$2" 'BEGIN { srand(s); for (i = 0; i < n; i++) printf "%c", int(rand() * 256) }'
    }
    printf '[config]\n' >"$dir/least"
    cp "$demo/d/SCHEDULE.DAT" "$demo/schedule"
    printf "[config]\nlogFilePath = 'C:\\\\GECHO\\\\GECHO.LOG'\nlogFileStyle = 'Binkley'\n" |
      "$program" -C "$demo/d" import -
    "$program" -C "$demo/d" export >"$dir/new-config"
    cp "$demo/schedule" "$demo/d/SCHEDULE.DAT"
    "$program" -C "$demo/d" export >"$dir/demo"
    mkdir "$demo/r"
    for n in 1 2 3; do
      { printf '\004'; bytes $((510 + n * 40)) "$n"; } >"$demo/r/VARN.CFG"
      { printf '\001'; bytes $((n * 300)) "$n"; } >"$demo/r/SCHEDULE.DAT"
      "$program" -C "$demo/r" export >"$dir/raw-$n"
    done
    printf '[config]\n[config.raw]\n1 = "zz"\n[[schedule]]\nmonth = 13\n' >"$dir/errors"
    # Commands behind a NUL, each word after a NUL: several pairs of set,
    # a new entry, a deletion.
    words() { printf '\0%s' "$@"; }
    { cat "$dir/demo"; words set schedule.1.when Weekly schedule.1.days 'Mon, Fri' logLevel Verbose; } >"$dir/set-pairs"
    { cat "$dir/demo"; words set schedule.1.when Daily reportsPath 'C:\OUT'; } >"$dir/set-step"
    { cat "$dir/least"; words new-schedule reportName WEEK@WNU.TXT when Weekly days Mon lastRun 2024-02-29; } >"$dir/new-schedule"
    { cat "$dir/raw-2"; words new-schedule; } >"$dir/new-schedule-raw"
    { cat "$dir/demo"; words delete-schedule 1; } >"$dir/delete-schedule"
    ;;
  *)
    echo "seeds.sh: no seeds for $name" >&2
    exit 1
    ;;
esac
