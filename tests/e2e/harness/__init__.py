"""The end-to-end harness: pel on a real terminal, read back as PC cells.

A scenario starts build/pel in a tmux pane of a given size (a private tmux
server, killed at the end whatever happens), types keys and lines, and reads
the pane back (tmux.py). The pane's characters become bytes of the code page
pel shows and its colours PC attributes (cells.py), so that a scenario compares
whole screens, colours included, with the screen the headless machine draws
for the same session (headless.py): a DOS user and a terminal user must see
the same cells. suite.py holds a scenario's cases and sessions together.

For what tmux would hide, a scenario can also run pel in a pseudo-terminal
of its own (pseudo_terminal.py) and look at every byte pel writes
(control_sequences.py), or at the terminal's line settings before and after.

Python's standard library only. Run a scenario as
    python3 tests/e2e/<scenario>.py PATH-TO-PEL
"""

from harness.checks import Failure
from harness.control_sequences import allowed_items, unsafe_items
from harness.pseudo_terminal import PtyRun
from harness.suite import Suite

__all__ = ["Failure", "PtyRun", "Suite", "allowed_items", "unsafe_items"]
