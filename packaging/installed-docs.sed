# The documentation as installed in share/doc/varn: README.md, the docs/
# pages beside it, demo/ below it; the manual pages in share/man/man1, and
# the licence as copyright. Links are rewritten for that layout, and what
# only the project's own developers need is left out.
/<!-- installed: leave out -->/,/<!-- installed: end -->/d
s#](docs/screenshots/#](screenshots/#g
s#](docs/\([A-Za-z0-9_-]*\.md\)#](\1#g
s#](\(\.\./\)\{0,1\}man/\([A-Za-z0-9_-]*\)\.1)#](../../man/man1/\2.1.gz)#g
s#](LICENSE)#](copyright)#g
s#](\.\./demo/#](demo/#g
s#](\.\./docs/#](../#g
