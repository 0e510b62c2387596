#!/usr/bin/env bash
# Signals and a hang-up at the prompt, while loading and while browsing, in a pseudo-terminal; each
# ends pel at once with the terminal given back. Usage: faults_test.sh PATH-TO-PEL
exec python3 "$(dirname "$0")/faults.py" "$@"
