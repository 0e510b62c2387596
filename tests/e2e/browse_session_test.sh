#!/usr/bin/env bash
# A session on every command of the viewer in a real terminal (tmux), each
# screen held against the headless machine's. Usage: browse_session_test.sh PATH-TO-PEL
exec python3 "$(dirname "$0")/browse_session.py" "$@"
