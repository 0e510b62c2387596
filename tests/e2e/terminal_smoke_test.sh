#!/usr/bin/env bash
# pel on a real terminal (a tmux pane of 80 by 25): the title row shows the
# upper-cased name of the document, and Esc ends pel with status 0 and the
# terminal as it was: its line settings, the normal screen, a visible
# cursor, the keypad in normal mode, nothing of the viewer left, and the
# next output at the start of the pane's first line, where pel started.
# Run from the top of the repository.
# Usage: terminal_smoke_test.sh [PATH-TO-PEL]
set -euo pipefail
pel=$(realpath "${1:-build/pel}")
work=$(mktemp -d)
socket=pel-smoke-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

cat >"$work/run.sh" <<EOF
settings=\$(stty -g)
'$pel' samples/sample.txt
status=\$?
[[ \$(stty -g) == "\$settings" ]] && modes=kept || modes=changed
echo "pel ended: status \$status, line settings \$modes"
exec sleep 600
EOF
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$PWD" "TERM=xterm-256color bash --norc --noprofile '$work/run.sh'"

fail() {
    echo "FAIL: $1" >&2
    tmux -L "$socket" capture-pane -p >&2
    exit 1
}

# Waits until the pane's text matches pattern $1.
wait_for() {
    for _ in $(seq 100); do
        if [[ $(tmux -L "$socket" capture-pane -p) =~ $1 ]]; then
            return 0
        fi
        sleep 0.05
    done
    fail "the pane never showed /$1/"
}

wait_for "SAMPLE\.TXT.*Lines"
title=$(tmux -L "$socket" capture-pane -p | head -n 1)
[[ $title == SAMPLES/SAMPLE.TXT\ * ]] || fail "row 0 does not start with the upper-cased name: '$title'"

tmux -L "$socket" send-keys Escape
wait_for "pel ended"
screen=$(tmux -L "$socket" capture-pane -p -e)
expected="pel ended: status 0, line settings kept"
[[ $(head -n 1 <<<"$screen") == "$expected" ]] || fail "expected '$expected' on the first line"
[[ -z $(tail -n +2 <<<"$screen" | tr -d '[:space:]') ]] || fail "something of the viewer is left on the pane"
state=$(tmux -L "$socket" display-message -p '#{alternate_on} #{cursor_flag} #{keypad_flag} #{keypad_cursor_flag}')
[[ $state == "0 1 0 0" ]] || fail "alternate screen, cursor, keypad, cursor keys: '$state', expected '0 1 0 0'"
echo "terminal smoke test passed"
