#!/usr/bin/env bash
# A 500-line document on a real terminal of 80 by 25: once loaded, the
# first page fills rows 2 to 22, and row 0 holds the upper-cased name, the
# label "Lines " at column 51, the range 1 to 21 at column 57 and the total
# 500 at column 71; row 23 is the lower rule and row 24 the key legend.
# Usage: loading_test.sh PATH-TO-PEL
set -euo pipefail
pel=$(realpath "$1")
work=$(mktemp -d)
socket=pel-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

for k in $(seq 500); do
    printf 'line %d of the document\n' "$k"
done >"$work/doc.txt"

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" "TERM=xterm-256color '$pel' doc.txt"

screen=""
for _ in $(seq 100); do
    screen=$(tmux -L "$socket" capture-pane -p)
    if [[ $(sed -n 1p <<<"$screen") == *" of   500" ]]; then
        break
    fi
    sleep 0.05
done

failures=0
row() { sed -n "$(($1 + 1))p" <<<"$screen" | sed 's/ *$//'; }

expect() {
    local what=$1 got=$2 want=$3
    if [[ $got != "$want" ]]; then
        echo "FAIL: $what is '$got', want '$want'"
        failures=$((failures + 1))
    fi
}

title=$(sed -n 1p <<<"$screen")
expect "the name" "${title:0:7}" "DOC.TXT"
expect "the label at column 51" "${title:51:6}" "Lines "
expect "the range at column 57" "${title:57:14}" "    1 to    21"
expect "the total at column 71" "${title:71:9}" " of   500"
for r in $(seq 2 22); do
    expect "row $r" "$(row "$r")" "line $((r - 1)) of the document"
done
expect "row 23" "$(row 23)" "$(printf '═%.0s' $(seq 80))"
expect "row 24" "$(row 24)" ' Esc: exit   Home  End  PgUp  PgDn   Cursor arrows                      F1: Help'

if ((failures > 0)); then
    printf '%s\n' "$screen"
    exit 1
fi
