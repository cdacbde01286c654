#!/usr/bin/env bash
# The Debian package and the install tree, built from an already built tree;
# lintian checks the package.
# Everything goes into scratch directories; nothing is installed on the machine.
set -euo pipefail
build=${1:?build dir}
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# --- cpack -G DEB into a scratch output directory
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" "$scratch"/out/_CPack_Packages/*/*/*.log >&2 || true; fail "cpack"; }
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
# Every program the build made, under its installed name.
programs=(varncfg varn-update varn-config)
for program in "${programs[@]}"; do
  grep -qx "./usr/bin/$program" <<<"$contents" || fail "package lacks /usr/bin/$program"
done
for path in ./usr/share/doc/varn/copyright ./usr/share/doc/varn/changelog.gz \
            ./usr/share/doc/varn/README.md ./usr/share/doc/varn/file-formats.md \
            ./usr/share/doc/varn/locking.md ./usr/share/doc/varn/terminals.md \
            ./usr/share/doc/varn/text-config.md \
            ./usr/share/man/man1/varncfg.1.gz ./usr/share/man/man1/varn-update.1.gz \
            ./usr/share/man/man1/varn-config.1.gz \
            ./usr/share/doc/varn/demo/README.md; do
  grep -qx "$path" <<<"$contents" || fail "package lacks $path"
done
if grep -q '/bin/update$' <<<"$contents"; then fail "the converter must not be installed as update"; fi
# The licence once, as the copyright file.
if grep -q '/LICENSE$' <<<"$contents"; then fail "the package carries LICENSE besides copyright"; fi

# Unpacked: every program stripped and with its manual page; the licence and
# the changelog in Debian's forms; one version everywhere.
dpkg-deb --extract "$deb" "$scratch/deb"
for program in "$scratch"/deb/usr/bin/*; do
  name=$(basename "$program")
  file -b "$program" | grep -q ', stripped$' || fail "$name is not stripped: $(file -b "$program")"
  gzip -dc "$scratch/deb/usr/share/man/man1/$name.1.gz" | grep -q '^\.TH ' ||
    fail "$name has no manual page"
done
copyright=$scratch/deb/usr/share/doc/varn/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
grep -qx 'Copyright: 2026 The VARN authors' "$copyright" || fail "copyright: no holder"
grep -qx 'License: Expat' "$copyright" || fail "copyright: no licence"
# Its text is LICENSE's, line by line.
diff <(sed -n '/^Permission is hereby granted/,$p' "$(dirname "$0")/../../LICENSE") \
     <(sed -n '/^ Permission is hereby granted/,$p' "$copyright" | sed 's/^ //; s/^\.$//') >&2 ||
  fail "copyright does not hold LICENSE's text"
version=$(dpkg-deb --field "$deb" Version)
changelog_version=$(gzip -dc "$scratch/deb/usr/share/doc/varn/changelog.gz" |
                    sed -n '1s/^varn (\([^)]*\)) .*/\1/p')
[ "$changelog_version" = "$version" ] || fail "changelog is for $changelog_version, the package $version"
for program in "${programs[@]}"; do
  line=$("$scratch/deb/usr/bin/$program" --version </dev/null | head -n 1)
  [[ "$line" =~ ^$program\ (\(VARN\)\ )?$version(\ |$) ]] ||
    fail "$program --version: $line (package $version)"
  gzip -dc "$scratch/deb/usr/share/man/man1/$program.1.gz" | head -n 1 | grep -qF "\"VARN $version\"" ||
    fail "the manual page of $program is not for VARN $version"
done

# dead_links DOCDIR: every relative link of the Markdown pages there that
# leads nowhere, as "page: target".
dead_links() {
  local page target
  while IFS= read -r page; do
    while IFS= read -r target; do
      target=${target%%#*}
      case $target in '' | http://* | https://* | mailto:*) continue ;; esac
      [ -e "$(dirname "$page")/$target" ] || echo "${page#"$1"/}: $target"
    done < <(grep -o '\]([^)]*)' "$page" | sed 's/^](//; s/)$//')
  done < <(find "$1" -name '*.md')
}
# Installed, every link of the docs leads somewhere; the developers' part of
# the README is left out.
dead=$(dead_links "$scratch/deb/usr/share/doc/varn")
[ -z "$dead" ] || fail "dead links in the package's docs: $dead"
readme=$scratch/deb/usr/share/doc/varn/README.md
if grep -q 'scripts/test.sh\|^## Development' "$readme"; then
  fail "the package's README.md holds the developers' part"
fi
grep -q '^## First run' "$readme" || fail "the package's README.md lacks the first run"

# lintian: no error and no warning; what it is told to accept is in
# packaging/lintian-overrides, each with its reason.
lintian --fail-on error,warning "$deb" >"$scratch/lintian" 2>&1 ||
  { cat "$scratch/lintian" >&2; fail "lintian"; }

# --- cmake --install into a scratch DESTDIR
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr/local >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log" >&2; fail "cmake --install"; }
root=$scratch/root/usr/local
[ -x "$root/bin/varncfg" ] || fail "bin/varncfg not installed"
[ -x "$root/bin/varn-update" ] || fail "bin/varn-update not installed"
# A plain install copies the programs as built (the package strips them).
cmp -s "$root/bin/varncfg" "$build/varncfg" || fail "bin/varncfg is not build/varncfg"
cmp -s "$root/bin/varn-update" "$build/varn-update" || fail "bin/varn-update is not build/varn-update"
cmp -s "$root/bin/varn-config" "$build/varn-config" || fail "bin/varn-config is not build/varn-config"
[ ! -e "$root/bin/update" ] || fail "the converter must not be installed as update"
for page in varncfg varn-update varn-config; do
  gzip -dc "$root/share/man/man1/$page.1.gz" | grep -q '^\.TH ' || fail "$page.1.gz is not a manual page"
done
for doc in README.md LICENSE copyright changelog.gz demo/README.md; do
  [ -f "$root/share/doc/varn/$doc" ] || fail "$doc not installed beside the docs"
done
cmp -s "$root/share/doc/varn/LICENSE" "$(dirname "$0")/../../LICENSE" || fail "LICENSE differs"
dead=$(dead_links "$root/share/doc/varn")
[ -z "$dead" ] || fail "dead links in the installed docs: $dead"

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
