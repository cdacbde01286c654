#!/usr/bin/env bash
# Each program's --help names the same options as the OPTIONS section of its
# manual page, as a user reads both: no option only in one of them.
set -euo pipefail
build=${1:?build dir}
man_dir=${2:?man dir}
status=0
for program in varncfg varn-update varn-config; do
  from_help=$("$build/$program" --help </dev/null | sed -n 's/^ \{1,\}\(-[-A-Za-z]*\).*/\1/p' | sort -u)
  from_man=$(MANWIDTH=80 man -l "$man_dir/$program.1" 2>/dev/null |
             sed -n '/^OPTIONS/,/^[A-Z]/s/^ \{7\}\(-[-A-Za-z]*\).*/\1/p' | sort -u)
  if [ -z "$from_help" ] || [ "$from_help" != "$from_man" ]; then
    echo "FAIL: $program: --help names [$(echo $from_help)], the manual page [$(echo $from_man)]" >&2
    status=1
  fi
done
exit $status
