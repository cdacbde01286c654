#!/usr/bin/env bash
# Every manual page renders without a single groff warning, as man(7) and
# through the mandoc-compatible macros.
set -euo pipefail
dir=${1:?man dir}
status=0
for page in "$dir"/*.1; do
  for macros in -man -mandoc; do
    warnings=$(groff "$macros" -wall -z "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
      echo "FAIL: $page ($macros):" >&2
      echo "$warnings" >&2
      status=1
    fi
  done
  # And man itself, as a sysop would open it.
  if ! MANWIDTH=80 man -l "$page" >/dev/null 2>&1; then
    echo "FAIL: man cannot show $page" >&2
    status=1
  fi
done
exit $status
