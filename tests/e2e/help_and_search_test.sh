#!/usr/bin/env bash
# The help panel, the go-to-line prompt and the search on a real terminal:
# F1 shows the panel and F10 takes it away; F5 echoes the typed number in
# the box with the cursor shown, and 40 and Enter put line 40 at the top;
# F2 with a word moves to the first line below that holds it and paints
# every occurrence on the page in bright white, F3 moves on to the next,
# and F4 draws the same page again without the colour.
# Usage: help_and_search_test.sh PATH-TO-PEL
set -euo pipefail
export LC_ALL=C.UTF-8
pel=$(realpath "$1")
work=$(mktemp -d)
socket=pel-hs-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# Lines 45, 55 and 62 hold "needle", twice or more; 62 has one that ends
# in the last column, which is never painted.
for k in $(seq 100); do
    case $k in
    45) echo "line 45 needle and needle" ;;
    55) echo "line 55 needleneedle" ;;
    62) printf 'line 62 needle%*sneedle\n' 60 '' ;;
    *) echo "line $k of the document" ;;
    esac
done >"$work/doc.txt"

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" "TERM=xterm-256color '$pel' doc.txt"

failures=0
screen=""

fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

capture() { screen=$(tmux -L "$socket" capture-pane -p); }

# Row $1 of the last capture, without the blanks at its end.
row() { sed -n "$(($1 + 1))p" <<<"$screen" | sed 's/ *$//'; }

line() { sed -n "${1}p" "$work/doc.txt"; }

# A row inside a box from column 3 to 70 over document lines, with $1
# written from column 4.
box_row() { printf 'lin│%-66s│' "$1"; }

# Waits until row $1 of the pane reads $2 (blanks at the end aside).
wait_for_row() {
    for _ in $(seq 50); do
        capture
        if [[ $(row "$1") == "$2" ]]; then
            return 0
        fi
        sleep 0.1
    done
    fail "row $1 never became '$2'"
    return 1
}

wait_for_range() {
    local range
    range=$(printf 'Lines %5d to %5d of   100' "$1" "$2")
    for _ in $(seq 50); do
        capture
        if [[ $(row 0) == *"$range" ]]; then
            return 0
        fi
        sleep 0.1
    done
    fail "the range never became '$range'"
    return 1
}

# The colours of each cell of row $1, one "column foreground background"
# a line, as SGR numbers; 39 and 49 are the terminal's defaults.
cell_colours() {
    local rest fg=39 bg=49 column=0 i
    local -a codes
    rest=$(tmux -L "$socket" capture-pane -p -e | sed -n "$(($1 + 1))p")
    local pattern=$'^\e\\[([0-9;]*)m'
    while [[ -n $rest ]]; do
        if [[ $rest =~ $pattern ]]; then
            rest=${rest:${#BASH_REMATCH[0]}}
            IFS=';' read -ra codes <<<"${BASH_REMATCH[1]:-0}"
            for ((i = 0; i < ${#codes[@]}; i++)); do
                case ${codes[i]} in
                0) fg=39 bg=49 ;;
                3[0-79] | 9[0-7]) fg=${codes[i]} ;;
                4[0-79] | 10[0-7]) bg=${codes[i]} ;;
                38 | 48)
                    [[ ${codes[i]} == 38 ]] && fg="38;5;${codes[i + 2]}" || bg="48;5;${codes[i + 2]}"
                    i=$((i + 2))
                    ;;
                esac
            done
            continue
        fi
        echo "$column $fg $bg"
        rest=${rest:1}
        column=$((column + 1))
    done
}

# The columns of row $1 in bright white, on one line.
bright_columns() { cell_colours "$1" | awk '$2 == 97 || $2 == "38;5;15" { printf "%s ", $1 }'; }

# The columns that occurrences of $2 in row text $1 cover, on one line,
# leaving out an occurrence that reaches column 79.
occurrence_columns() {
    local text=$1 word=$2 i k
    for ((i = 0; i + ${#word} <= 79; i++)); do
        if [[ ${text:i:${#word}} == "$word" ]]; then
            for ((k = i; k < i + ${#word}; k++)); do
                echo "$k"
            done
        fi
    done | sort -nu | tr '\n' ' '
}

# Every occurrence of $2 on the text rows is bright white, and nothing else.
expect_highlights() {
    local what=$1 word=$2 r
    for r in $(seq 2 22); do
        if [[ $(bright_columns "$r") != "$(occurrence_columns "$(row "$r")" "$word")" ]]; then
            fail "$what: row $r has bright columns '$(bright_columns "$r")' for '$(row "$r")'"
        fi
    done
}

wait_for_range 1 21
page_one=$screen

tmux -L "$socket" send-keys F1
if wait_for_row 3 "$(box_row "       PEL version 1.0    Full-screen viewer of text files")"; then
    [[ $(row 19) == "$(box_row "$(printf "%16s" "") *** Press appropriate function key *** ")" ]] ||
        fail "F1: row 19 is '$(row 19)'"
    [[ $(row 17) == "$(box_row "       F10   -  leave menu")" ]] ||
        fail "F1: row 17 is '$(row 17)'"
fi

tmux -L "$socket" send-keys F10
if wait_for_row 3 "$(line 2)"; then
    [[ $screen == "$page_one" ]] || fail "F10 did not give back the first page exactly"
fi

tmux -L "$socket" send-keys F5
wait_for_row 11 "$(box_row "      Enter line to go to")" || true
tmux -L "$socket" send-keys 4 0
if wait_for_row 11 "$(box_row "      Enter line to go to  40")"; then
    [[ $(cell_colours 11 | sed -n '32,33p' | tr '\n' ' ') == "31 30 41 32 30 41 " ]] ||
        fail "F5: the echo is not in the box's black on red: $(cell_colours 11 | sed -n '32,33p' | tr '\n' ' ')"
    [[ $(tmux -L "$socket" display-message -p '#{cursor_flag} #{cursor_y} #{cursor_x}') == "1 11 33" ]] ||
        fail "F5: the cursor is not shown after the echo"
fi
tmux -L "$socket" send-keys Enter
if wait_for_range 40 60; then
    [[ $(row 2) == "$(line 40)" ]] || fail "F5 40: row 2 is '$(row 2)'"
    [[ $(row 11) == "$(line 49)" ]] || fail "F5 40: the box is still on row 11: '$(row 11)'"
    [[ $(tmux -L "$socket" display-message -p '#{cursor_flag}') == 0 ]] || fail "F5: the cursor stays shown"
fi

tmux -L "$socket" send-keys F2
wait_for_row 13 "$(box_row "      Enter string to highlight")" || true
tmux -L "$socket" send-keys needle Enter
if wait_for_range 45 65; then
    [[ $(row 2) == "$(line 45)" ]] || fail "F2: row 2 is '$(row 2)'"
    expect_highlights "F2" needle
    [[ $(bright_columns 19) == "8 9 10 11 12 13 " ]] || fail "F2: line 62 painted at '$(bright_columns 19)'"
fi

tmux -L "$socket" send-keys F3
if wait_for_range 55 75; then
    [[ $(row 2) == "$(line 55)" ]] || fail "F3: row 2 is '$(row 2)'"
    expect_highlights "F3" needle
    [[ $(bright_columns 2) == "$(seq -s ' ' 8 19) " ]] || fail "F3: line 55 painted at '$(bright_columns 2)'"
fi
after_f3=$screen

tmux -L "$socket" send-keys F4
for _ in $(seq 50); do
    [[ -z $(bright_columns 2) ]] && break
    sleep 0.1
done
capture
[[ $screen == "$after_f3" ]] || fail "F4 did not draw the same page"
for r in 2 9; do
    [[ -z $(bright_columns "$r") ]] || fail "F4: row $r still has bright columns '$(bright_columns "$r")'"
done

if ((failures > 0)); then
    printf '%s\n' "$screen"
    exit 1
fi
echo "help and search test passed"
