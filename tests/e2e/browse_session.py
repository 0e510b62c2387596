"""A user's session on every command of the viewer, on an 80 x 25 terminal:
after each key the whole screen, colours and cursor included, is the one the
headless machine shows after the same keys, keys typed all at once
included. The session ends with Esc, and the terminal is as it was before.
A burst of keys reaches the terminal as the screen at its end alone."""

from harness import Failure, PtyRun, Suite

RULE = "\u2550" * 80
LEGEND = " Esc: exit   Home  End  PgUp  PgDn   Cursor arrows                      F1: Help"

# Line k: "left k" filled with dots to 60 characters, then "right k", so
# that the view from character 60 shows something of its own. Three lines
# hold the word the session looks for, the last line among them.
lines = []
for k in range(1, 101):
    left = f"left {k}"
    lines.append(left + "." * (60 - len(left)) + f"right {k}" + (" needle" if k in (30, 64, 100) else ""))

BURST = ["Down"] * 30 + ["NPage", "Up", "Up", "NPage", "NPage", "PPage"] + ["Down"] * 20

with Suite() as suite:
    folder = suite.folder("browse")
    (folder / "doc.txt").write_text("\n".join(lines) + "\n")
    session = suite.session(["doc.txt"], cwd=folder)
    steps = [
        ("the first page", []),
        ("Down scrolls one line", ["Down"]),
        ("Up scrolls back", ["Up"]),
        ("PgDn", ["NPage"]),
        ("PgUp", ["PPage"]),
        ("End", ["End"]),
        ("Home", ["Home"]),
        ("keys typed all at once", BURST),
        ("Right shows the lines from character 60", ["Right"]),
        ("Left", ["Left"]),
        ("F1 shows the help panel", ["F1"]),
        ("F1 again and a key without a command leave it", ["F1", "=x", "F7"]),
        ("F10 removes it", ["F10"]),
        ("PgDn removes the panel and moves", ["F1", "NPage"]),
        ("the go-to-line prompt", ["F5"]),
        ("F5 with a number", ["=50", "Enter"]),
        ("F5 with text keeps the last target", ["F5", "=abc", "Enter"]),
        ("the search prompt while the word is typed", ["F2", "=needle"]),
        ("F2 goes to the first line that holds it", ["Enter"]),
        ("F3 to the next", ["F3"]),
        ("F3 onto the last line shows it on the second row", ["F3"]),
        ("Down with the search on keeps the highlight", ["Down"]),
        ("F3 past the last finds nothing", ["F3"]),
        ("any key closes the notice, Esc included", ["Escape"]),
        ("F4 switches the highlight off", ["F4"]),
        ("F2 with a word that is not there", ["Home", "F2", "=haystack", "Enter"]),
        ("the notice closes", ["Tab"]),
    ]
    shown = {}
    for what, keys in steps:
        with suite.case(what):
            if keys is BURST:
                session.press_at_once(*keys)
            else:
                session.press(*keys)
            session.expect(what)
            shown[what] = session.pane.capture()
    with suite.case("the first page's layout, as the terminal shows it"):
        first = shown["the first page"]
        title = first.text(0)
        fields = [title[0:7], title[51:57], title[57:71], title[71:80]]
        rows = [first.text(r).rstrip() for r in range(2, 23)]
        if (fields != ["DOC.TXT", "Lines ", "    1 to    21", " of   100"] or rows != lines[:21]
                or first.text(23) != RULE or first.text(24) != LEGEND):
            raise Failure(f"the first screen is\n{first.dump()}")
    with suite.case("Esc ends the session and gives the terminal back"):
        session.press("Escape")
        session.expect_end("Esc")
    with suite.case("a burst of 60 PgDn is sent as about one page"):
        (folder / "long.txt").write_text("".join(f"line {k} of a long document\n" for k in range(1, 3001)))
        run = PtyRun([str(suite.pel), "long.txt"], folder)
        try:
            run.wait_for(b"F1: Hel")
            run.quiet()
            before = len(run.output())
            run.type(b"\x1b[6~")
            run.quiet()
            one_page = len(run.output()) - before
            before = len(run.output())
            run.type(b"\x1b[6~" * 60)
            run.quiet()
            burst = len(run.output()) - before
            run.type(b"\x1b")
            if run.wait() != 0:
                raise Failure("pel did not end on Esc")
            if burst > 2 * one_page:
                raise Failure(f"the burst took {burst} bytes, one PgDn {one_page}")
        finally:
            run.close()
