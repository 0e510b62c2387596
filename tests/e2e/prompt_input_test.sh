#!/usr/bin/env bash
# Long lines and the end of input at the three prompts, in tmux, each
# screen held against the headless machine's. Usage: prompt_input_test.sh PATH-TO-PEL
exec python3 "$(dirname "$0")/prompt_input.py" "$@"
