"""NO_COLOR in a real terminal that has colours. Set and not empty, with no
settings file, it gives the screen a terminal without colours shows: the
same characters, no colour anywhere, reverse video where a cell's
background is not black, bold where its foreground is bright, and a blank
where both are the same. A pelset.up is the user's own choice and wins over
it; NO_COLOR set but empty changes nothing. Those screens are held against
the headless machine's, colours included."""

import re

from harness import Failure, Suite
from harness.cells import _Pen, look
from harness.checks import wait_until


def pen_states(pane):
    """Per cell of the pane: (reverse, bold, coloured)."""
    text = pane.tmux.run("capture-pane", "-p", "-e", "-N", "-t", pane.name).decode("utf-8", errors="replace")
    pen = _Pen()
    rows = []
    for line in text.split("\n")[:pane.rows]:
        cells = []
        for piece in re.split(r"(\x1b\[[0-9;:]*m|\x1b[^\[])", line):
            if piece.startswith("\x1b["):
                pen.apply(piece[2:-1])
            elif not piece.startswith("\x1b"):
                cells += [(pen.reverse, pen.bold, pen.fg is not None or pen.bg is not None)] * len(piece)
        rows.append(cells[:pane.columns] + [(False, False, False)] * (pane.columns - len(cells)))
    return rows


def colourless_differences(want, pane):
    """Where the pane differs from the headless screen as a terminal
    without colours shows it."""
    got = pane.capture()
    states = pen_states(pane)
    found = []
    for r in range(want.rows):
        for c in range(want.columns):
            byte, fg, bg = want.cells[r][c]
            shown = 32 if look((byte, fg, bg))[0] == 32 else byte
            expected = (shown, bg != 0, (fg & 8) != 0, False)
            actual = (look(got.cells[r][c])[0], *states[r][c])
            # A blank's boldness cannot be seen.
            if shown == 32:
                expected, actual = expected[:2] + expected[3:], actual[:2] + actual[3:]
            if expected != actual:
                found.append(f"row {r} column {c}: want (byte, reverse, bold, coloured) {expected}, got {actual}")
    return found


with Suite() as suite:
    text = "".join(f"line {k} with a needle\n" if k % 7 == 0 else f"line {k}\n" for k in range(1, 60))
    plain = suite.folder("plain")
    (plain / "doc.txt").write_text(text)
    chosen = suite.folder("chosen")
    (chosen / "doc.txt").write_text(text)
    (chosen / "pelset.up").write_text("30 112 79 14 78 27 0 0 0 0\n")
    keys = ["F2", "=needle", "Enter", "F1"]

    colourless = suite.session(["doc.txt"], cwd=plain, prefix=["env", "NO_COLOR=1"])
    for what, step in (("the first page", []), ("the search and the help panel", keys)):
        with suite.case(f"NO_COLOR=1: {what} without colours"):
            colourless.press(*step)
            want = colourless.want()
            if not wait_until(lambda: not colourless_differences(want, colourless.pane), 20):
                raise Failure("\n".join(colourless_differences(want, colourless.pane)[:12]))
    with suite.case("NO_COLOR=1: Esc"):
        colourless.press("Escape")
        colourless.expect_end("Esc")

    for what, folder, value in (("a settings file wins over NO_COLOR=1", chosen, "1"),
                                ("an empty NO_COLOR leaves the colours", plain, "")):
        with suite.case(what):
            session = suite.session(["doc.txt"], cwd=folder, prefix=["env", f"NO_COLOR={value}"])
            session.expect(what)
            session.press(*keys)
            session.expect(what)
            session.press("Escape")
            session.expect_end(what)
