#!/usr/bin/env bash
# tools/check-includes refuses an include that runs up or sideways between
# folders, and one from a folder the table does not know; it passes
# includes down the table and within a folder. (The tree as it is passes
# it too: tools.includes_follow_the_table.)
set -euo pipefail
source "$(dirname "$0")/../support/script_support.sh"

mkdir -p "$work/tools" "$work/document" "$work/viewport" "$work/platform/web" "$work/extras"
cp "$source_folder/tools/check-includes" "$source_folder/tools/include-rules" "$work/tools/"
cd "$work"
printf '#include "document/line_table.h"\n#include "console/display.h"\n#include "line_assembly.h"\n' \
    >document/fine.cpp
printf '#include <vector>\n#include "document/loader.h"\n  #  include "viewport/viewport.h"\n' >document/up.cpp
printf '#include "platform/terminal/terminal.h"\n' >platform/web/beside.cpp
printf '#include "console/console.h"\n' >extras/unknown.cpp

tools/check-includes document/fine.cpp || fail "an include down the table is refused"

expect_refused() { # file, words of the report
    local report
    if report=$(tools/check-includes "$1"); then
        fail "$1 passes"
    elif ! grep -qF "$2" <<<"$report"; then
        fail "$1: the report does not say '$2': $report"
    fi
}
expect_refused document/up.cpp "document/up.cpp:3: document may not include viewport/viewport.h (viewport)"
expect_refused platform/web/beside.cpp "platform/web may not include platform/terminal/terminal.h"
expect_refused extras/unknown.cpp "extras/unknown.cpp: its folder has no row"
((failures == 0))
