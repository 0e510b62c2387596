#!/usr/bin/env bash
# Start-up and the first pages on terminals of four sizes and two refusals, each
# screen held against the headless machine's. Usage: screen_sizes_test.sh PATH-TO-PEL
exec python3 "$(dirname "$0")/screen_sizes.py" "$@"
