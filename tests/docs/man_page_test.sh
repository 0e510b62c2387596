#!/usr/bin/env bash
# The manual page renders without a single warning, has the sections a
# reader looks for, names the build's version, gives whatis and apropos
# their entry, fits an 80-column terminal, and its SYNOPSIS names every
# option that pel's --help names, and no other.
# Usage: man_page_test.sh PATH-TO-PEL
set -euo pipefail
pel=$(realpath "$1")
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
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS MOUSE FILES "EXIT STATUS" ENVIRONMENT "CODE PAGES" UTF-8 "COLOUR ESCAPES" COLOURS EXAMPLES NOTES \
    "SEE ALSO"; do
    grep -qx "$section" <<<"$text" || fail "no section $section"
done
for fact in "/pelset.up" "16000" "132 columns" "code page 437" "2 48 64 15 78 4" "--help" "--version" "NO_COLOR" \
    "(STANDARD INPUT)" "--codepage" "PEL_CODEPAGE" "PEL_OPTIONS" "--large" "866 Russian" "CP866" \
    "--utf8" "byte-order mark" "MANPAGER='pel -u -'" "--palette P" "COLORTERM" "6 brown #AA5500" "15 white #FFFFFF" \
    "--mouse" "mode 1006" "one with Shift" "--ignore-case" "export MANPAGER='pel -R -u'" \
    "export GIT_PAGER='pel -R -u -L'" \
    "export PEL_OPTIONS='-R -u -i'" "With -L, the file may be of any length" "from the current top line downwards" \
    "--colours" "38;5;N"; do
    grep -qF -- "$fact" <<<"$words" || fail "the page never says $fact"
done
widest=$(wc -L <<<"$text")
((widest <= 80)) || fail "a line of $widest columns"

# The version is the build's own.
version=$(sed -n 's/^project(pel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
grep -q "^\.TH PEL 1 [0-9-]* \"pel $version\"" "$page" || fail "the page is not for pel $version: $(head -1 "$page")"

# The options of --help, each line of its list, against the words of the
# SYNOPSIS that start with "-" (the lone "-" for standard input aside).
help_options=$("$pel" --help | sed -n 's/^  \{1,6\}\(-[^ ,]*\(, --[^ ]*\)\{0,1\}\).*/\1/p' | tr -d ',' | tr ' ' '\n' | sort -u)
[[ -n $help_options ]] || fail "pel --help names no options"
synopsis=$(sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' <<<"$text" | sed '1d;$d')
synopsis_options=$(grep -oE '(^|[][| ])-[-A-Za-z0-9]+' <<<"$synopsis" | tr -d '[]| ' | sort -u)
missing=$(comm -23 <(printf '%s\n' "$help_options") <(printf '%s\n' "$synopsis_options"))
[[ -z $missing ]] || fail "the SYNOPSIS lacks "$missing
unknown=$(comm -13 <(printf '%s\n' "$help_options") <(printf '%s\n' "$synopsis_options"))
[[ -z $unknown ]] || fail "the SYNOPSIS names what --help does not: "$unknown

lexgrog "$page" | grep -qF '"pel - ' || fail "no whatis entry: $(lexgrog "$page" 2>&1)"

((failures == 0))
