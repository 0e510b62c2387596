#!/usr/bin/env bash
# A cross build's package is named for the target's architecture, not the
# build machine's: pel configured for aarch64 makes an arm64 package. The
# build is only configured, with clang's own cross target; the terminal
# library is the build machine's, as configuring needs no more of it.
source "$(dirname "$0")/../support/script_support.sh"

declare -A debian_names=([aarch64-linux-gnu]=arm64 [arm-linux-gnueabihf]=armhf [x86_64-linux-gnu]=amd64)
for target in "${!debian_names[@]}"; do
    cmake -S "$source_folder" -B "$work/$target" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_SYSTEM_NAME=Linux \
        -DCMAKE_SYSTEM_PROCESSOR="${target%%-*}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_COMPILER_TARGET="$target" \
        -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY -DPEL_TERMINFO_INCLUDE_DIR=/usr/include \
        -DPEL_TERMINFO_LIBRARY="$(find /usr/lib -name libtinfo.so -print -quit)" >"$work/log" 2>&1 ||
        { cat "$work/log"; exit 1; }
    architecture=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "\(.*\)")$/\1/p' "$work/$target/CPackConfig.cmake")
    [[ $architecture == "${debian_names[$target]}" ]] || fail "built for $target, the package is for '$architecture'"
done
((failures == 0))
