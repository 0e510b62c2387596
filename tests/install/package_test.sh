#!/usr/bin/env bash
# The Debian package, looked at without installing it on this system: what
# it holds (a stripped pel, the gzipped manual page, the licence as a
# machine-readable copyright file, a changelog of this version), its control
# fields (the dependencies worked out from the binary, this machine's
# architecture, a maintainer, an extended description), what lintian says
# of it (no error, no warning), and dpkg installing and removing it in a
# root folder and database of its own.
# Usage: package_test.sh BUILD-FOLDER
source "$(dirname "$0")/../support/script_support.sh"
build=$(realpath "$1")

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
debs=("$work"/package/pel_*.deb)
deb=${debs[0]}
[[ -f $deb ]] || { echo "FAIL: cpack made no .deb"; exit 1; }
version=$(sed -n 's/^project(pel VERSION \([0-9.]*\).*/\1/p' "$source_folder/CMakeLists.txt")
[[ ${deb##*/} == "pel_${version}_$(dpkg --print-architecture).deb" ]] || fail "the package is named ${deb##*/}"

# What it holds.
contents=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $1, $NF}')
expected="-rwxr-xr-x ./usr/bin/pel
-rw-r--r-- ./usr/share/doc/pel/changelog.gz
-rw-r--r-- ./usr/share/doc/pel/copyright
-rw-r--r-- ./usr/share/man/man1/pel.1.gz"
[[ $contents == "$expected" ]] || fail "the package holds:"$'\n'"$contents"
dpkg-deb -x "$deb" "$work/root"
doc=$work/root/usr/share/doc/pel
readelf -SW "$work/root/usr/bin/pel" | grep -qE '\.symtab|\.debug_' && fail "pel is not stripped"
"$work/root/usr/bin/pel" --version >/dev/null || fail "the packaged pel does not run"
cmp -s <(gzip -dc "$work/root/usr/share/man/man1/pel.1.gz") "$source_folder/doc/pel.1" ||
    fail "the manual page is not doc/pel.1"
gzip -dc "$doc/changelog.gz" | head -1 | grep -q "^pel ($version) " || fail "the changelog is not for $version"

# The copyright file: the machine-readable format, the licence's holder and
# its terms, indented, an empty line a dot.
copyright=$doc/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
holder=$(sed -n 's/^Copyright (c) //p' "$source_folder/LICENSE")
grep -qx "Copyright: $holder" "$copyright" || fail "the copyright file does not name $holder"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file does not name the licence"
terms=$(sed -n '/^License: /,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//')
cmp -s <(printf '%s\n' "$terms") <(sed '1,/^Copyright (c)/d' "$source_folder/LICENSE" | sed '1{/^$/d}') ||
    fail "the copyright file's terms are not LICENSE's"

# The control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
for library in libc6 libtinfo6; do
    grep -qE "(^|, )$library( |,|$)" <<<"$(field Depends)" || fail "Depends: $(field Depends) lacks $library"
done
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\.[a-z]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
(($(field Description | wc -l) > 3)) || fail "the description has no extended part"

# lintian, as pedantic as it gets: nothing worse than information.
report=$(lintian -EvIL +pedantic "$deb" 2>&1) || true
grep -E '^[EW]: ' <<<"$report" && fail "lintian complains"

# dpkg with a root folder of its own, whose database knows the packages of
# this system, so that the dependencies are checked for real.
root=$work/dpkg-root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
dpkg_here() { dpkg --root="$root" --log=/dev/null --force-not-root --force-script-chrootless "$@"; }
dpkg_here -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
[[ -x $root/usr/bin/pel && -f $root/usr/share/man/man1/pel.1.gz ]] || fail "dpkg -i installed no pel"
dpkg_here -r pel >"$work/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$work/dpkg.log")"
left=$(find "$root" -path "$root/var" -prune -o -type f -print)
[[ -z $left ]] || fail "files left after dpkg -r: $left"

((failures == 0))
