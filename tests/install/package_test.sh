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
for file in usr/games/korv usr/share/man/man6/korv.6.gz usr/share/korv/lighthouse/KRV01.DAT \
  usr/share/bash-completion/completions/korv usr/share/doc/korv/copyright \
  usr/share/doc/korv/changelog.gz usr/share/doc/korv/README.md; do
  [ -f "$scratch/root/$file" ] || fail "the package holds no $file"
done
dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>= ' || fail "no computed dependency on libc6"

korv="$scratch/root/usr/games/korv"
version=$(dpkg-deb -f "$deb" Version)
[ "$("$korv" --version)" = "korv $version" ] || fail "--version does not print korv $version"

# The demo from another directory, its copy kept in a data directory of the
# scratch root; a save there proves the copy is writable.
mkdir "$scratch/elsewhere"
out=$(cd "$scratch/elsewhere" &&
  printf '80\nN\nLOOK\nSAVE\nB\n' | XDG_DATA_HOME="$scratch/data" "$korv" --demo --no-pause) ||
  fail "korv --demo exits with status $?"
grep -q "lighthouse" <<<"$out" || fail "korv --demo does not play the lighthouse: $out"
[ -f "$scratch/data/korv/lighthouse/SAVEGB.DAT" ] || fail "the demo's save area B was not written"
[ -z "$(ls -A "$scratch/elsewhere")" ] || fail "korv --demo wrote into the directory it was started in"

# Without the demo the one fatal line says where it looked.
rm -r "$scratch/root/usr/share/korv"
err=$("$korv" --demo 2>&1 </dev/null) && fail "a missing demo is not fatal"
[ "$err" = "korv: no demo adventure in $scratch/root/usr/share/korv/lighthouse" ] ||
  fail "a missing demo reports: $err"
exit "$status"
