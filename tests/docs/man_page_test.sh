#!/usr/bin/env bash
# The manual page renders without a single warning, has the sections a
# reader looks for, names the build's version, gives whatis and apropos
# their entry, and fits an 80-column terminal.
set -euo pipefail
cd "$(dirname "$0")/../.."
export LC_ALL=C.UTF-8
page=doc/pel.1
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man -l warns: $warnings"
warnings=$(groff -ww -z -man "$page" 2>&1)
[[ -z $warnings ]] || fail "groff warns: $warnings"

text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
# Justified lines spread their blanks; a fact is looked for with one blank
# between its words.
words=$(tr -s ' ' <<<"$text")
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS MOUSE FILES "EXIT STATUS" ENVIRONMENT "CODE PAGES" UTF-8 COLOURS NOTES; do
    grep -qx "$section" <<<"$text" || fail "no section $section"
done
for fact in "/pelset.up" "16000" "132 columns" "code page 437" "2 48 64 15 78 4" "--help" "--version" "NO_COLOR" \
    "(STANDARD INPUT)" "--codepage" "PEL_CODEPAGE" "PEL_OPTIONS" "--large" "866 Russian" "CP866" \
    "--utf8" "byte-order mark" "MANPAGER='pel -u -'" "--palette P" "COLORTERM" "6 brown #AA5500" "15 white #FFFFFF" \
    "--mouse" "mode 1006" "one with Shift"; do
    grep -qF -- "$fact" <<<"$words" || fail "the page never says $fact"
done
widest=$(wc -L <<<"$text")
((widest <= 80)) || fail "a line of $widest columns"

# The version is the build's own.
version=$(sed -n 's/^project(pel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
grep -q "^\.TH PEL 1 [0-9-]* \"pel $version\"" "$page" || fail "the page is not for pel $version: $(head -1 "$page")"

lexgrog "$page" | grep -qF '"pel - ' || fail "no whatis entry: $(lexgrog "$page" 2>&1)"

((failures == 0))
