#!/usr/bin/env bash
# A pelset.up in the current directory changes the colours pel draws with
# on a real terminal. The scheme puts the text in red on blue and the status
# row in blue on red, so a mix-up of the PC's and the terminal's colour
# numbers (they count red and blue the other way round) shows too.
# Usage: settings_test.sh PATH-TO-PEL
set -euo pipefail
pel=$(realpath "$1")
work=$(mktemp -d)
socket=pel-set-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

printf 'settings check\n' >"$work/doc.txt"
mkdir "$work/plain" "$work/coloured"
printf '20 65 64 15 78 4\n0 0 0 0\n' >"$work/coloured/pelset.up"

# Runs pel on the document from folder $1 and prints the screen with its
# colour sequences.
screen_in() {
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work/$1" \
        "TERM=xterm-256color '$pel' ../doc.txt"
    local screen=""
    for _ in $(seq 50); do
        screen=$(tmux -L "$socket" capture-pane -p -e)
        if [[ $screen == *"settings check"* && $screen == *"F1: Help"* ]]; then
            break
        fi
        sleep 0.1
    done
    tmux -L "$socket" kill-server
    printf '%s' "$screen"
}

# The foreground and background in force where text $2 first starts on
# screen $1, as SGR numbers ("-" for the terminal's default).
colours_at() {
    local before=${1%%"$2"*} fg=- bg=- sequence
    local pattern=$'\e\\[([0-9;]*)m(.*)'
    while [[ $before =~ $pattern ]]; do
        sequence=${BASH_REMATCH[1]}
        before=${BASH_REMATCH[2]}
        IFS=';' read -ra parts <<<"${sequence:-0}"
        local i=0
        while ((i < ${#parts[@]})); do
            local p=${parts[i]:-0}
            case $p in
            0) fg=- bg=- ;;
            3[0-7] | 9[0-7]) fg=$p ;;
            39) fg=- ;;
            4[0-7] | 10[0-7]) bg=$p ;;
            49) bg=- ;;
            38) fg="38;5;${parts[i + 2]}" i=$((i + 2)) ;;
            48) bg="48;5;${parts[i + 2]}" i=$((i + 2)) ;;
            esac
            i=$((i + 1))
        done
    done
    echo "$fg $bg"
}

failures=0
expect() {
    local what=$1 got=$2 want=$3
    if [[ $got != "$want" ]]; then
        echo "FAIL: $what: got '$got', want '$want'"
        failures=$((failures + 1))
    fi
}

coloured=$(screen_in coloured)
expect "text with the settings file" "$(colours_at "$coloured" "settings check")" "31 44"
expect "status row with the settings file" "$(colours_at "$coloured" "Esc: exit")" "34 41"

# Without a file the default green text shows; a settings file at the root
# of this machine would be read instead, so then there is nothing to compare.
if [[ ! -e /pelset.up ]]; then
    plain=$(screen_in plain)
    expect "text without a settings file" "$(colours_at "$plain" "settings check" | cut -d' ' -f1)" "32"
fi

if ((failures > 0)); then
    printf '%s\n' "$coloured" | cat -v
    exit 1
fi
