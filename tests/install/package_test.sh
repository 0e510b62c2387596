#!/usr/bin/env bash
# The Debian package installs pel as a command with its manual page, and
# removes both again without a trace. Needs root; skipped otherwise, and
# when this machine already has a pel of its own.
# Usage: package_test.sh BUILD-FOLDER
set -euo pipefail
skip=77
if [[ $(id -u) -ne 0 ]]; then
    echo "skipped: installing a package needs root"
    exit $skip
fi
if dpkg-query -W pel >/dev/null 2>&1 || command -v pel >/dev/null; then
    echo "skipped: this machine has a pel already"
    exit $skip
fi
build=$(realpath "$1")
work=$(mktemp -d)
installed=0
trap '((installed)) && dpkg -r pel >/dev/null 2>&1; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
debs=("$work"/package/pel_*.deb)
dpkg -i "${debs[0]}" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
installed=1
[[ $(command -v pel) == /usr/bin/pel ]] || fail "pel is not the command /usr/bin/pel"
# Slim systems tell dpkg to leave manual pages out.
if ! grep -qsE '^path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg /etc/dpkg/dpkg.cfg.d/*; then
    [[ $(man -w pel 2>&1) == /usr/share/man/man1/pel.1* ]] || fail "man -w pel: $(man -w pel 2>&1)"
fi

dpkg -r pel >"$work/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$work/dpkg.log")"
installed=0
dpkg-query -W -f='${db:Status-Status}' pel 2>/dev/null | grep -qx 'installed\|config-files' &&
    fail "the package is still known after dpkg -r"
[[ ! -e /usr/bin/pel && ! -e /usr/share/man/man1/pel.1 ]] || fail "files left after dpkg -r"

((failures == 0))
