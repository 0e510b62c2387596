"""The help panel, the go-to-line prompt and the search on a real terminal,
each screen held against the headless machine's, and what the terminal
shows checked on its own as well: F10 gives back the first page exactly;
F5 echoes the typed number in the box's black on red with the cursor shown
after it; F2 paints every occurrence on the page in bright white, except
one that reaches the last column, F3 moves on, and F4 draws the same page
again without the colour."""

from harness import Failure, Suite

BRIGHT_WHITE_ON_BLACK = 0x0F


def line(k):
    if k == 45:
        return "line 45 needle and needle"
    if k == 55:
        return "line 55 needleneedle"
    if k == 62:
        return "line 62 needle" + " " * 60 + "needle"
    return f"line {k} of the document"


def bright_columns(screen, row):
    return [c for c in range(screen.columns) if screen.attribute(row, c) == BRIGHT_WHITE_ON_BLACK]


def occurrence_columns(text, word):
    """The columns the occurrences of `word` cover, but for one that reaches
    the last column, which highlighting never paints."""
    found = set()
    for start in range(len(text) - len(word) + 1):
        if text.startswith(word, start) and start + len(word) <= 79:
            found.update(range(start, start + len(word)))
    return sorted(found)


def expect_highlights(screen, word):
    wrong = [(r, bright_columns(screen, r)) for r in range(2, 23)
             if bright_columns(screen, r) != occurrence_columns(screen.text(r), word)]
    if wrong:
        raise Failure(f"rows with other bright columns than the occurrences of {word!r}: {wrong}")


with Suite() as suite:
    (suite.work / "doc.txt").write_text("".join(f"{line(k)}\n" for k in range(1, 101)))
    session = suite.session(["doc.txt"])
    shown = {}

    def step(what, *keys):
        session.press(*keys)
        session.expect(what)
        shown[what] = session.pane.capture()
        return shown[what]

    with suite.case("the first page"):
        step("first page")
    with suite.case("F1 shows the help panel"):
        step("help", "F1")
    with suite.case("F10 gives back the first page exactly"):
        if step("F10", "F10").cells != shown["first page"].cells:
            raise Failure("the page after F10 is not the first page")
    with suite.case("F5 echoes the number in the box's colours, with the cursor after it"):
        pane = step("F5 40", "F5", "=40")
        if [pane.attribute(11, c) for c in (31, 32)] != [0x40, 0x40] or pane.cursor != (11, 33, True):
            raise Failure(f"echo in {[hex(pane.attribute(11, c)) for c in (31, 32)]}, cursor {pane.cursor}")
    with suite.case("Enter goes to line 40 and hides the cursor"):
        if step("line 40", "Enter").text(2).rstrip() != line(40):
            raise Failure("line 40 is not on row 2")
    with suite.case("F2 paints every occurrence on the page"):
        pane = step("F2 needle", "F2", "=needle", "Enter")
        expect_highlights(pane, "needle")
        if bright_columns(pane, 19) != list(range(8, 14)):
            raise Failure(f"line 62 is painted at {bright_columns(pane, 19)}")
    with suite.case("F3 moves to the next line and paints overlapping text whole"):
        pane = step("F3", "F3")
        expect_highlights(pane, "needle")
        if pane.text(2).rstrip() != line(55) or bright_columns(pane, 2) != list(range(8, 20)):
            raise Failure(f"row 2 {pane.text(2)!r} is painted at {bright_columns(pane, 2)}")
    with suite.case("F4 draws the same page without the colour"):
        pane = step("F4", "F4")
        if [pane.text(r) for r in range(25)] != [shown["F3"].text(r) for r in range(25)]:
            raise Failure("F4 drew another page")
        if any(bright_columns(pane, r) for r in range(2, 23)):
            raise Failure("bright cells are left")
    with suite.case("Esc"):
        session.press("Escape")
        session.expect_end("Esc")
