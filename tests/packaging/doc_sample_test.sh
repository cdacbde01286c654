#!/usr/bin/env bash
# The exported sample of docs/text-config.md is what the programs give: a demo
# directory, VARNCFG's first start there in a real terminal (Space, a key at
# the import's box, Esc, Y), then `varn-config export`. The sample's demo
# directory, /home/sysop/varn-demo, stands for the scratch one.
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
src=${2:?source dir}
scratch=$(mktemp -d)
socket=varn-doc-sample-$$
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf -- "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

demo=$scratch/varn-demo
"$src/demo/make-demo.sh" "$demo"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$demo' && env -u VARN_DRIVES GE='$demo/gecho' '$build/varncfg'; echo \"exit=\$?\" >'$scratch/exit'"
wait_for() { # TEXT: polls the pane for TEXT, for at most 10 seconds
  for _ in $(seq 100); do
    tmux -L "$socket" capture-pane -p 2>/dev/null | grep -qF "$1" && return 0
    sleep 0.1
  done
  tmux -L "$socket" capture-pane -p >&2 || true
  fail "the screen never showed: $1"
}
wait_for "VARN.CFG not found!"
tmux -L "$socket" send-keys Space
wait_for "GEcho configuration has been succesfully imported! Please check!"
tmux -L "$socket" send-keys Enter
wait_for " Main "
tmux -L "$socket" send-keys Escape
wait_for "Save changes (Y/N)?"
tmux -L "$socket" send-keys y
for _ in $(seq 100); do [ -s "$scratch/exit" ] && break; sleep 0.1; done
[ "$(cat "$scratch/exit" 2>/dev/null)" = exit=0 ] || fail "varncfg: $(cat "$scratch/exit" 2>/dev/null)"

env -u VARN_DRIVES "$build/varn-config" -C "$demo" export >"$scratch/export.toml" ||
  fail "varn-config export"
# The first toml block after the sample's heading.
sed -n '/^## What the text looks like/,$p' "$src/docs/text-config.md" |
  sed -n '/^```toml$/,/^```$/p' | sed -n '2,/^```$/p' | sed '$d' >"$scratch/sample.toml"
[ -s "$scratch/sample.toml" ] || fail "docs/text-config.md: no sample"
# The scratch demo directory in its DOS form under the default map C=/.
dos=C:$(tr 'a-z/' 'A-Z\\' <<<"$demo")
sample=$(cat "$scratch/sample.toml")
printf '%s\n' "${sample//'C:\HOME\SYSOP\VARN-DEMO'/$dos}" >"$scratch/expected.toml"
diff -u "$scratch/expected.toml" "$scratch/export.toml" >&2 ||
  fail "docs/text-config.md's sample is not what varn-config exports"
echo "documented sample ok"
