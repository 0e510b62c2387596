#!/usr/bin/env bash
# PgDn, End, Home, Down and Right on a real file in a real terminal: after
# each key the text rows and the line range on the title row are those of
# the new view, and the rules and the key legend stay where they were (Down
# scrolls the text area alone).
# Usage: navigation_test.sh PATH-TO-PEL
set -euo pipefail
pel=$(realpath "$1")
work=$(mktemp -d)
socket=pel-nav-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# Line k: "left k" filled with dots to 60 characters, then "right k", so
# that the view from character 60 shows something of its own.
for k in $(seq 100); do
    left="left $k"
    printf '%s%sright %d\n' "$left" "$(printf '%*s' $((60 - ${#left})) '' | tr ' ' .)" "$k"
done >"$work/doc.txt"

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" "TERM=xterm-256color '$pel' doc.txt"

failures=0
screen=""

# Waits until the title row shows the range "$1 to $2" and keeps the screen.
wait_for_range() {
    local range
    range=$(printf 'Lines %5d to %5d of   100' "$1" "$2")
    for _ in $(seq 50); do
        screen=$(tmux -L "$socket" capture-pane -p)
        if [[ $(sed -n 1p <<<"$screen") == *"$range" ]]; then
            return 0
        fi
        sleep 0.1
    done
    echo "FAIL: the range never became '$range'"
    failures=$((failures + 1))
    return 1
}

# Row $1 of the screen, without the blanks at its end.
row() { sed -n "$(($1 + 1))p" <<<"$screen" | sed 's/ *$//'; }

expect_row() {
    local what=$1 number=$2 want=$3 got
    got=$(row "$number")
    if [[ $got != "$want" ]]; then
        echo "FAIL: $what: row $number is '$got', want '$want'"
        failures=$((failures + 1))
    fi
}

rule=$(printf '═%.0s' $(seq 80))
legend=' Esc: exit   Home  End  PgUp  PgDn   Cursor arrows                      F1: Help'

# After key $1: the range $2 to $3, and rows 2 and 22 holding $4 and $5.
check() {
    local key=$1 first=$2 last=$3 top_row=$4 bottom_row=$5
    if [[ $key != start ]]; then
        tmux -L "$socket" send-keys "$key"
    fi
    wait_for_range "$first" "$last" || return 0
    expect_row "$key" 2 "$top_row"
    expect_row "$key" 22 "$bottom_row"
    expect_row "$key" 1 "$rule"
    expect_row "$key" 23 "$rule"
    expect_row "$key" 24 "$legend"
}

line() { sed -n "${1}p" "$work/doc.txt"; }

check start 1 21 "$(line 1)" "$(line 21)"
check NPage 22 42 "$(line 22)" "$(line 42)"
check End 80 100 "$(line 80)" "$(line 100)"
check Home 1 21 "$(line 1)" "$(line 21)"
check Down 2 22 "$(line 2)" "$(line 22)"
expect_row "Down" 21 "$(line 21)"
check Right 2 22 "right 2" "right 22"

if ((failures > 0)); then
    printf '%s\n' "$screen"
    exit 1
fi
