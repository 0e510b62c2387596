"""The environment every program a scenario starts runs in: the one the
scenario was started in, less what would make pel, terminfo or the locale
behave otherwise than the scenario expects, so that its screens are the same
wherever it runs (and a home of its own, which the suite gives). A scenario
that wants one of these sets it itself."""

import os

# pel's own (its options, code page and colours), tmux's mark of a pane,
# where terminfo looks for descriptions, a size that would stand in for the
# terminal's, and the locale beyond LANG.
_DROPPED = ("PEL_OPTIONS", "PEL_CODEPAGE", "NO_COLOR", "COLORTERM", "TMUX", "TERMINFO", "TERMINFO_DIRS", "TERMCAP",
            "LINES", "COLUMNS", "LANGUAGE")


def clear_environment():
    """Drops those variables from this process's environment, which every
    program it starts inherits, and sets a UTF-8 locale."""
    for name in list(os.environ):
        if name in _DROPPED or name.startswith("LC_"):
            del os.environ[name]
    os.environ["LANG"] = "C.UTF-8"
