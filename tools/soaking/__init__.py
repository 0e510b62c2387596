"""The parts of tools/soak: random documents (documents.py) and sessions
(plans.py), pel in tmux (tmux_terminal.py) and in a pseudo-terminal read by
pyte, a terminal emulator that shares no code with tmux (pyte_terminal.py),
what each terminal should show after each step, held against the headless
machine's screen (looking.py), and the shrinking of a failing session to a
small one that still fails (shrinking.py)."""
