#!/usr/bin/env bash
# pel alone, with the tests off and the test and benchmark libraries out of
# reach: two builds of the same source, from folders of different names
# into build folders of different names, give the same binary, and with
# SOURCE_DATE_EPOCH set the same package.
source "$(dirname "$0")/../support/script_support.sh"

copy=$work/elsewhere/another-copy
mkdir -p "$copy"
cd "$source_folder"
git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
    [[ -e $file ]] && cp --parents -- "$file" "$copy"
done

export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 1766275200)
# Builds pel from the source folder $1 in the build folder $2 and packs it.
build_and_pack() {
    cmake -S "$1" -B "$2" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/log" 2>&1 || { cat "$work/log"; return 1; }
    ninja -C "$2" -j 4 pel >"$work/log" 2>&1 || { cat "$work/log"; return 1; }
    (cd "$2" && cpack -B "$2/package" >"$work/log" 2>&1) || { cat "$work/log"; return 1; }
}
build_and_pack "$source_folder" "$work/first"
build_and_pack "$copy" "$copy/build/a/longer/name"

cmp "$work/first/pel" "$copy/build/a/longer/name/pel" || fail "the two binaries differ"
first=("$work"/first/package/pel_*.deb)
second=("$copy"/build/a/longer/name/package/pel_*.deb)
cmp "${first[0]}" "${second[0]}" || fail "the two packages differ"
((failures == 0))
