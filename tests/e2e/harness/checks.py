"""What every part of the harness shares: the failure of a case, and
waiting for a condition with a deadline."""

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
