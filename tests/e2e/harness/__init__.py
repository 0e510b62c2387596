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

Whatever environment a scenario is started in, the programs it runs see
one without pel's variables, the locale's or terminfo's (environment.py).

A session may also run in pyte, the second emulator (pyte_session.py,
over the soak's tools/soaking/pyte_terminal.py), held against the same
headless screens. Python's standard library only, but for pyte there.
Run a scenario as
    python3 tests/e2e/<scenario>.py PATH-TO-PEL
"""

from harness.environment import clear_environment

clear_environment()

from harness.checks import Failure  # noqa: E402
from harness.control_sequences import allowed_items, unsafe_items  # noqa: E402
from harness.pseudo_terminal import PtyRun  # noqa: E402
from harness.suite import Suite  # noqa: E402

__all__ = ["Failure", "PtyRun", "Suite", "allowed_items", "unsafe_items"]
