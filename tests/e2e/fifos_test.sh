#!/usr/bin/env bash
# FIFOs with no writer and with a writer that stalls, in tmux, each
# screen held against the headless machine's. Usage: fifos_test.sh PATH-TO-PEL
exec python3 "$(dirname "$0")/fifos.py" "$@"
