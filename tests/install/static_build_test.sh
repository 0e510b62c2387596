#!/usr/bin/env bash
# -DPEL_STATIC=ON gives one pel that needs no shared library at all, for
# copying to a machine without them, and a package that depends on none.
source "$(dirname "$0")/../support/script_support.sh"

cmake -S "$source_folder" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF -DPEL_STATIC=ON >"$work/log" 2>&1 &&
    ninja -C "$work/build" -j 4 pel >>"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
pel=$work/build/pel
readelf -lW "$pel" | grep -q INTERP && fail "the static pel asks for a dynamic loader"
needed=$(readelf -dW "$pel" | grep NEEDED || true)
[[ -z $needed ]] || fail "the static pel needs: $needed"
[[ $("$pel" --version) == "pel "* ]] || fail "the static pel does not run"
(cd "$work/build" && cpack -B "$work/package" >"$work/log" 2>&1) || { cat "$work/log"; exit 1; }
debs=("$work"/package/pel_*.deb)
depends=$(dpkg-deb --field "${debs[0]}" Depends)
[[ -z $depends ]] || fail "the static package depends on '$depends'"
((failures == 0))
