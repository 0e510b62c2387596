"""A failing session made small: fewer steps, fewer keys in each burst,
fewer lines of its document and shorter ones, as long as it still fails
the same way (a broken
screen in the same emulator, or the same kind of other failure), within a
budget of time."""

import time

from soaking.sessions import run_session


def _smaller(items, fails):
    """The shortest sublist of `items` found that still fails: pieces of
    halves, then quarters, down to single items, are taken out in turn."""
    pieces = 2
    while items:
        size = -(-len(items) // pieces)
        for start in range(0, len(items), size):
            candidate = items[:start] + items[start + size:]
            if fails(candidate):
                items = candidate
                pieces = max(pieces - 1, 2)
                break
        else:
            if size == 1:
                return items
            pieces = min(len(items), pieces * 2)
    return items


class Shrinker:
    def __init__(self, context, session, emulator, result, seconds):
        self.context, self.session, self.emulator = context, session, emulator
        self.screen = result.broken is not None
        self.deadline = time.monotonic() + seconds
        self.trials = 0
        self.lines = [(k, None) for k in range(len(session["lines"] or []))]
        steps = session["steps"]
        self.steps = steps[:result.broken[0]] if self.screen else list(steps)

    def fails(self, lines, steps):
        if time.monotonic() > self.deadline:
            return False
        self.trials += 1
        result = run_session(self.context, self.session, self.emulator, lines, steps,
                             stop_at_break=self.screen, timed=False)
        return result.broken is not None if self.screen else result.failure is not None

    def shrink(self):
        """(lines, steps, whether it failed again at all)."""
        if not self.fails(self.lines, self.steps):
            return self.lines, self.steps, False
        self.steps = _smaller(self.steps, lambda s: self.fails(self.lines, s))
        at = 0
        while at < len(self.steps):
            kind, what = self.steps[at]
            if kind == "keys":
                def with_keys(keys, at=at):
                    return self.steps[:at] + ([("keys", keys)] if keys else []) + self.steps[at + 1:]
                keys = _smaller(list(what), lambda k, w=with_keys: self.fails(self.lines, w(k)))
                self.steps = with_keys(keys)
                if not keys:
                    continue
            at += 1
        self.lines = _smaller(self.lines, lambda ls: self.fails(ls, self.steps))
        for at, (k, _) in enumerate(self.lines):
            self.lines[at] = (k, self._shortest(at))
        return self.lines, self.steps, True

    def _shortest(self, at):
        """The shortest length found for line `at` that still fails,
        halving what is left to try; None for the whole line."""
        k, _ = self.lines[at]
        whole = len(self.session["lines"][k].rstrip(b"\r\n"))
        failing, passing = whole, -1
        while failing - passing > 1 and failing > 0:
            length = (failing + passing + 1) // 2
            trial = self.lines[:at] + [(k, length)] + self.lines[at + 1:]
            if self.fails(trial, self.steps):
                failing = length
            else:
                passing = length
        return None if failing == whole else failing
