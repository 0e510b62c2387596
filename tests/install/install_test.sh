#!/usr/bin/env bash
# `cmake --install` and the Debian package put pel in bin/ and its manual
# page in share/man/man1/, and man finds the page there.
# Usage: install_test.sh BUILD-FOLDER
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
[[ -x $work/prefix/bin/pel ]] || fail "no bin/pel after cmake --install"
[[ -f $work/prefix/share/man/man1/pel.1 ]] || fail "no share/man/man1/pel.1 after cmake --install"
found=$(man -M "$work/prefix/share/man" -w pel 2>&1) || true
[[ $found == "$work/prefix/share/man/man1/pel.1" ]] || fail "man -w finds '$found'"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
debs=("$work"/package/pel_*.deb)
[[ -f ${debs[0]} ]] || fail "cpack made no .deb"
contents=$(dpkg-deb --contents "${debs[0]}" | awk '{print $NF}')
for file in ./usr/bin/pel ./usr/share/man/man1/pel.1; do
    grep -qx "$file" <<<"$contents" || fail "the package lacks $file"
done
# pel is linked statically, so the package needs no shared library; the
# terminal descriptions come from an essential package.
needed=$(readelf -d "$work/prefix/bin/pel" | grep NEEDED || true)
[[ -z $needed ]] || fail "the installed pel needs shared libraries: $needed"
depends=$(dpkg-deb --field "${debs[0]}" Depends)
[[ -z $depends ]] || fail "the package depends on '$depends'"

((failures == 0))
