#!/usr/bin/env bash
# `cmake --install` puts pel in bin/, its gzipped manual page in
# share/man/man1/ and its copyright file and changelog in share/doc/pel/;
# man finds the page there, and the installed pel answers --version. The
# default build is position-independent and linked against the shared C and
# terminal libraries, with the hardening Debian builds with.
# Usage: install_test.sh BUILD-FOLDER
source "$(dirname "$0")/../support/script_support.sh"
build=$(realpath "$1")

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/pel share/man/man1/pel.1.gz share/doc/pel/copyright share/doc/pel/changelog.gz; do
    [[ -f $work/prefix/$file ]] || fail "no $file after cmake --install"
done
found=$(man -M "$work/prefix/share/man" -w pel 2>&1) || true
[[ $found == "$work/prefix/share/man/man1/pel.1.gz" ]] || fail "man -w finds '$found'"
version=$("$work/prefix/bin/pel" --version) || fail "the installed pel --version fails"
[[ $version == "pel "* ]] || fail "the installed pel --version says '$version'"

if grep -qx 'PEL_STATIC:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "the build is the static one: its linking is not the default's"
else
    pel=$build/pel
    header=$(readelf -hdlW "$pel")
    grep -qE 'Type: +DYN' <<<"$header" && grep -qE 'FLAGS_1.*PIE' <<<"$header" || fail "pel is not PIE"
    for library in libc.so.6 libtinfo.so.6; do
        grep -qF "Shared library: [$library]" <<<"$header" || fail "pel is not linked against $library"
    done
    grep -qF "Shared library: [libncursesw.so.6]" <<<"$header" && fail "pel draws with the curses library's screens"
    grep -q 'GNU_RELRO' <<<"$header" || fail "pel has no read-only relocations"
    grep -qE 'FLAGS.*BIND_NOW' <<<"$header" || fail "pel does not bind at start-up"
    imports=$(nm -D --undefined-only "$pel")
    grep -q '__stack_chk_fail' <<<"$imports" || fail "pel's stack is not guarded"
    grep -qE '__[a-z]+_chk@' <<<"$imports" || fail "pel uses no checked functions of the C library"
fi

((failures == 0))
