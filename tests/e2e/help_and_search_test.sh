#!/usr/bin/env bash
# The help panel, the go-to-line prompt and the search in tmux, each
# screen held against the headless machine's. Usage: help_and_search_test.sh PATH-TO-PEL
exec python3 "$(dirname "$0")/help_and_search.py" "$@"
