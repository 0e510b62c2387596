#!/usr/bin/env bash
# Hostile documents, names and typing reach the terminal only as glyphs; in tmux, each
# screen held against the headless machine's. Usage: terminal_safety_test.sh PATH-TO-PEL
exec python3 "$(dirname "$0")/terminal_safety.py" "$@"
