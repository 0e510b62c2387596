#!/usr/bin/env bash
# The terminal resized while browsing, with the help panel and at each prompt, in tmux, each
# screen held against the headless machine's. Usage: resize_test.sh PATH-TO-PEL
exec python3 "$(dirname "$0")/resize.py" "$@"
