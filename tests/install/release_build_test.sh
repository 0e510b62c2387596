#!/usr/bin/env bash
# An optimised build of pel alone, as a user or a packager makes it
# (Release, tests off), builds without a single compiler warning, so that
# it would pass with warnings taken as errors too, and the pel it gives runs.
source "$(dirname "$0")/../support/script_support.sh"

cmake -S "$source_folder" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$work/log" 2>&1 &&
    ninja -C "$work/build" -j 4 >>"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
if grep -q 'warning:' "$work/log"; then
    grep -A3 'warning:' "$work/log"
    fail "the Release build warns"
fi
[[ $("$work/build/pel" --version) == "pel "* ]] || fail "the Release pel does not run"
((failures == 0))
