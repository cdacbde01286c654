#!/usr/bin/env bash
# The Debian package and the install tree, built from an already built tree.
# Everything goes into scratch directories; nothing is installed on the machine.
set -euo pipefail
build=${1:?build dir}
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# --- cpack -G DEB into a scratch output directory
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack"; }
debs=("$scratch"/out/varn_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one varn_*.deb, found: ${debs[*]}"
deb=${debs[0]}

info=$(dpkg-deb --info "$deb")
grep -q '^ Package: varn$' <<<"$info" || fail "package name: $info"
grep -q '^ Maintainer: ' <<<"$info" || fail "no maintainer"
grep -q '^ Description: ' <<<"$info" || fail "no description"
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
# Every shared library the programs load comes from a package named in Depends.
for program in "$build/varncfg" "$build/update" "$build/varn-config"; do
  while read -r lib; do
    owner=$(dpkg-query -S "$lib" 2>/dev/null || dpkg-query -S "$(readlink -f "$lib")" 2>/dev/null || true)
    owner=${owner%%:*}
    [ -n "$owner" ] || fail "no package owns $lib"
    grep -q "\b$owner\b" <<<"$depends" || fail "Depends lacks $owner (for $lib): $depends"
  done < <(ldd "$program" | awk '$2 == "=>" && $3 ~ /^\// {print $3}')
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for path in ./usr/bin/varncfg ./usr/bin/varn-update ./usr/bin/varn-config \
            ./usr/share/man/man1/varncfg.1.gz ./usr/share/man/man1/varn-update.1.gz \
            ./usr/share/man/man1/varn-config.1.gz \
            ./usr/share/doc/varn/file-formats.md ./usr/share/doc/varn/locking.md \
            ./usr/share/doc/varn/terminals.md; do
  grep -qx "$path" <<<"$contents" || fail "package lacks $path"
done
if grep -q '/bin/update$' <<<"$contents"; then fail "the converter must not be installed as update"; fi

# --- cmake --install into a scratch DESTDIR
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr/local >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; fail "cmake --install"; }
root=$scratch/root/usr/local
[ -x "$root/bin/varncfg" ] || fail "bin/varncfg not installed"
[ -x "$root/bin/varn-update" ] || fail "bin/varn-update not installed"
cmp -s "$root/bin/varn-update" "$build/update" || fail "bin/varn-update is not build/update"
[ -x "$root/bin/varn-config" ] || fail "bin/varn-config not installed"
for page in varncfg varn-update varn-config; do
  gzip -dc "$root/share/man/man1/$page.1.gz" | grep -q '^\.TH ' || fail "$page.1.gz is not a manual page"
done
[ -f "$root/share/doc/varn/README.md" ] || fail "README.md not installed"

# The installed converter runs under its new name.
mkdir "$scratch/run"
status=0
(cd "$scratch/run" && "$root/bin/varn-update" >/dev/null 2>"$scratch/stderr") || status=$?
[ $status -eq 1 ] || fail "varn-update without files: exit status $status"
grep -q '^VARN.CFG: No such file or directory$' "$scratch/stderr" || fail "varn-update: $(cat "$scratch/stderr")"
# The installed text tool runs too.
"$root/bin/varn-config" --version | grep -q '^varn-config ' || fail "varn-config --version"
# The installed varncfg in a real terminal, in a fresh demo directory: it
# offers to create VARN.CFG, and Esc leaves it without creating anything.
"$(dirname "$0")/../../demo/make-demo.sh" "$scratch/demo"
socket=varn-package-$$
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$scratch/demo' && GE='$scratch/demo/gecho' '$root/bin/varncfg'; echo \"exit=\$?\" >'$scratch/exit'"
cleanup_tmux() { tmux -L "$socket" kill-server 2>/dev/null || true; }
trap 'cleanup_tmux; rm -rf -- "$scratch"' EXIT
wait_for() { # TEXT: polls the pane for TEXT, for at most 10 seconds
  for _ in $(seq 100); do
    tmux -L "$socket" capture-pane -p 2>/dev/null | grep -qF "$1" && return 0
    sleep 0.1
  done
  tmux -L "$socket" capture-pane -p >&2 || true
  fail "the screen never showed: $1"
}
wait_for "VARN.CFG not found!"
tmux -L "$socket" send-keys Escape
for _ in $(seq 100); do [ -s "$scratch/exit" ] && break; sleep 0.1; done
[ "$(cat "$scratch/exit" 2>/dev/null)" = exit=0 ] || fail "varncfg after Esc: $(cat "$scratch/exit" 2>/dev/null)"
[ ! -e "$scratch/demo/VARN.CFG" ] || fail "Esc created VARN.CFG"
echo "package and install tree ok"
