#!/usr/bin/env bash
# The Debian package unpacked into a scratch root: package_test.sh DEB
# Its files are where they belong, its dependencies were computed, and the
# installed program plays the installed demo from another directory.
set -euo pipefail
deb=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

dpkg-deb -x "$deb" "$scratch/root"
for file in usr/games/korv usr/share/man/man6/korv.6.gz \
  usr/share/korv/demo/KRV01.DAT usr/share/korv/demo/R001.PAK usr/share/korv/demo/S000.PAK \
  usr/share/bash-completion/completions/korv usr/share/doc/korv/copyright \
  usr/share/doc/korv/changelog.gz usr/share/doc/korv/README.md \
  usr/share/doc/korv/docs/playing.md usr/share/doc/korv/docs/screenshots/lighthouse-40-columns.png; do
  [ -f "$scratch/root/$file" ] || fail "the package holds no $file"
done
# Every document the installed README links to is installed beside it.
for link in $(grep -oE '\]\((docs/[^)#]*)' "$scratch/root/usr/share/doc/korv/README.md" | sed 's/^](//' | sort -u); do
  [ -f "$scratch/root/usr/share/doc/korv/$link" ] || fail "the installed README links to $link, which is not installed"
done
[ ! -e "$scratch/root/usr/share/doc/korv/docs/korv.6.in" ] || fail "the package holds the manual page's source"
dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>= ' || fail "no computed dependency on libc6"
# The program is the package's only code: no shared object of its own.
[ -z "$(find "$scratch/root" -name '*.so*')" ] ||
  fail "the package holds shared objects: $(find "$scratch/root" -name '*.so*' | xargs)"
# libpng, zlib and the terminal's libtinfo are opened when first used: the
# program itself needs only the C library (and its loader), and the package
# still depends on all three.
needed=$(readelf -d "$scratch/root/usr/games/korv" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
  grep -v '^ld-linux' | xargs)
[ "$needed" = "libc.so.6" ] || fail "the program needs more than the C library at start: $needed"
for package in libpng16-16 zlib1g libtinfo6; do
  dpkg-deb -f "$deb" Depends | grep -q "$package (>= " || fail "no dependency on $package"
done

korv="$scratch/root/usr/games/korv"
version=$(dpkg-deb -f "$deb" Version)
[ "$("$korv" --version)" = "korv $version" ] || fail "--version does not print korv $version"

# The demo from another directory, its copy kept in a data directory of the
# scratch root; a save there proves the copy is writable.
mkdir "$scratch/elsewhere"
out=$(cd "$scratch/elsewhere" &&
  printf '80\nN\nLOOK\nSAVE\nB\n' | XDG_DATA_HOME="$scratch/data" "$korv" --demo --no-pause) ||
  fail "korv --demo exits with status $?"
grep -q "Hollin House" <<<"$out" || fail "korv --demo does not play the demo adventure: $out"
[ -f "$scratch/data/korv/demo/SAVEGB.DAT" ] || fail "the demo's save area B was not written"
[ -z "$(ls -A "$scratch/elsewhere")" ] || fail "korv --demo wrote into the directory it was started in"

# The installed program opens libpng for a PNG.
"$korv" picture "$scratch/root/usr/share/korv/demo/R001.PAK" "$scratch/R001.png" ||
  fail "korv picture cannot write a PNG"
[ -s "$scratch/R001.png" ] || fail "korv picture wrote no PNG"

# Without the demo the one fatal line says where it looked.
rm -r "$scratch/root/usr/share/korv"
err=$("$korv" --demo 2>&1 </dev/null) && fail "a missing demo is not fatal"
[ "$err" = "korv: no demo adventure in $scratch/root/usr/share/korv/demo" ] ||
  fail "a missing demo reports: $err"
exit "$status"
