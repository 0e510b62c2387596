#!/usr/bin/env bash
# The README's picture of the screen is what pel draws now: the screenshot
# tool run on the sample document gives exactly the committed file.
# Usage: screenshot_test.sh PATH-TO-PEL_SCREENSHOT
set -euo pipefail
tool=$(realpath "$1")
cd "$(dirname "$0")/../.."
fresh=$(mktemp --suffix=.svg)
trap 'rm -f "$fresh"' EXIT
"$tool" samples/sample.txt "$fresh"
if ! cmp -s doc/screenshot.svg "$fresh"; then
    echo "FAIL: doc/screenshot.svg is not what pel draws now; draw it anew with: ninja -C build screenshot"
    diff doc/screenshot.svg "$fresh" | head -20
    exit 1
fi
