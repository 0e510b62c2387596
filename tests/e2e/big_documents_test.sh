#!/usr/bin/env bash
# Documents at and past the limits (16000 lines, 16001, /dev/zero, 5 GiB) in tmux, each
# screen held against the headless machine's. Usage: big_documents_test.sh PATH-TO-PEL
exec python3 "$(dirname "$0")/big_documents.py" "$@"
