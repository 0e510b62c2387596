#!/usr/bin/env bash
# Bad documents and names (empty, control bytes, binary, directory, no permission, odd names) in tmux, each
# screen held against the headless machine's. Usage: bad_files_test.sh PATH-TO-PEL
exec python3 "$(dirname "$0")/bad_files.py" "$@"
