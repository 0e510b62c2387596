#!/usr/bin/env bash
# Colours from settings files, sound and garbage, in a real terminal (tmux), each
# screen held against the headless machine's. Usage: settings_file_test.sh PATH-TO-PEL
exec python3 "$(dirname "$0")/settings_file.py" "$@"
