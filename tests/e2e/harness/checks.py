"""What every part of the harness shares: the failure of a case, waiting
for a condition with a deadline, and the checks of a screen's rows that
several scenarios make."""

import time


class Failure(AssertionError):
    pass


def wait_until(probe, timeout, interval=0.03):
    """Calls probe() until it gives something true; gives the last result."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result or time.monotonic() > deadline:
            return result
        time.sleep(interval)


# The default highlight colour of the search's occurrences.
BRIGHT_WHITE_ON_BLACK = 0x0F


def bright_text(screen, row):
    """The characters of the row painted as occurrences, in order."""
    return "".join(screen.text(row)[c] for c in range(screen.columns)
                   if screen.attribute(row, c) == BRIGHT_WHITE_ON_BLACK)


def expect_rows(screen, rows):
    """Each row of `rows` (row: text) shows that text, blanks after it aside."""
    for row, text in rows.items():
        if screen.text(row).rstrip() != text:
            raise Failure(f"row {row} shows {screen.text(row).rstrip()!r}, want {text!r}")
