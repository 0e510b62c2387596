"""The terminal shows what the machine drew after every burst of keys,
whatever the terminal type: scrolls within the text area, full-page moves
and the view shifted sideways, on documents whose lines are of mixed
lengths, some past the screen's width, and on one of three lines, at 80 x
25 and 100 x 30. A scroll never takes the title row or the legend with it,
and no row is left blank or one off. Each screen is held against the
headless machine's, for tmux-256color, xterm-256color, screen, xterm,
linux and vt100 (which has no colours: there its characters alone)."""

import random
from pathlib import Path

from harness import Failure, Suite
from harness.cells import look
from harness.checks import wait_until
from harness.headless import differences


def expect_erasing(session, what):
    """The pane shows the headless screen, where a blank tmux leaves out of
    its capture may be one erased in its background colour: xterm's types
    and linux erase in the colour set, and tmux shows them so but does not
    read them back."""
    want = session.want()

    def problems():
        got = session.pane.capture()
        for r in range(min(want.rows, got.rows)):
            for c in range(min(want.columns, got.columns)):
                if got.cells[r][c] == (32, None, None) and look(want.cells[r][c])[0] == 32:
                    got.cells[r][c] = want.cells[r][c]
        return differences(want, got)
    if not wait_until(lambda: not problems(), 20):
        raise Failure(f"{what}: the pane differs from the headless screen:\n" + "\n".join(problems()))


def expect_text(session, what):
    """The pane's characters are the headless screen's."""
    want = session.want()
    rows = range(want.rows)
    if not wait_until(lambda: [session.pane.capture().text(r) for r in rows] == [want.text(r) for r in rows], 20):
        got = session.pane.capture()
        wrong = [r for r in rows if got.text(r) != want.text(r)]
        raise Failure(f"{what}: rows {wrong} differ; want\n{want.dump()}\ngot\n{got.dump()}")

with Suite() as suite:
    folder = suite.folder("updates")
    rng = random.Random(24)
    mixed = "".join(f"{k} " + "abcdefgh "[:rng.randint(0, 9)] * rng.choice([0, 1, 3, 9, 12, 15]) + "\n"
                    for k in range(1, 101))
    (folder / "mixed.txt").write_text(mixed)
    (folder / "three.txt").write_text("one\ntwo, the second line\nthree\n")
    (folder / "sample.txt").write_bytes((Path(__file__).parents[2] / "samples" / "sample.txt").read_bytes())
    cases = [
        ("sample.txt", 80, 25, [["Down"], ["F2", "=pel", "Enter", "F3"], ["Down"]]),
        ("mixed.txt", 80, 25, [["Down"], ["Up"], ["NPage"], ["Down"], ["Down"] * 7, ["PPage", "Up"], ["End"],
                               ["Up"] * 3, ["Home"]]),
        ("three.txt", 100, 30, [["Down"], ["Right"], ["Home"]]),
    ]
    for term in ["tmux-256color", "xterm-256color", "screen", "xterm", "linux", "vt100"]:
        for name, columns, rows, bursts in cases:
            session = suite.session([name], columns=columns, rows=rows, cwd=folder, term=term)
            expect = (lambda what, s=session: expect_text(s, what)) if term == "vt100" else \
                (lambda what, s=session: expect_erasing(s, what)) if term in ("xterm-256color", "xterm", "linux") \
                else session.expect
            with suite.case(f"{term}, {name} at {columns}x{rows}: the first page"):
                expect("the first page")
            for keys in bursts:
                with suite.case(f"{term}, {name} at {columns}x{rows}: {' '.join(keys)}"):
                    session.press_at_once(*keys) if len(keys) > 1 and keys[0] != "F2" else session.press(*keys)
                    expect(" ".join(keys))
            with suite.case(f"{term}, {name}: Esc"):
                session.press("Escape")
                session.expect_end("Esc")
