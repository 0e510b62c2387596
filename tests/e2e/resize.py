"""The terminal changes size while pel runs. While the user browses, with a
search active, each new size gives the screen of a session started at that
size with the same keys; a terminal larger than 132 x 50 shows the 132 x 50
screen at its top left with nothing beside it, and back at a smaller size
nothing of the larger screen is left. A burst of ten sizes in a row ends
with the screen of the last. The help panel comes back over the new screen.
During a prompt or a notice the screen keeps its size, and a smaller
terminal shows its top left part, until the prompt or the notice has ended;
then the new size is taken. Each screen is held against the headless
machine's."""

from harness import Suite


def leave(suite, session, what):
    """Back at the size it started at, and Esc. tmux copies part of the
    alternate screen into the normal one when a program leaves it at
    another size than it entered it (less shows it too)."""
    with suite.case(f"{what}: back at 80x25"):
        session.pane.resize(80, 25)
        session.expect("80x25")
    with suite.case(f"{what}: Esc"):
        session.press("Escape")
        session.expect_end("Esc")


with Suite() as suite:
    folder = suite.folder("resize")
    (folder / "doc.txt").write_text("".join(f"line {k} {'needle ' * (k % 3)}{'-' * 70} tail {k}\n"
                                            for k in range(1, 400)))

    # Each session shows its first page before keys are typed: typed sooner,
    # the terminal would echo them on the normal screen before pel takes it.
    session = suite.session(["doc.txt"], cwd=folder)
    with suite.case("browsing with a search: at 80x25"):
        session.expect("the first page")
        session.press("F2", "=needle", "Enter", "F3", "F3", "Down")
        session.expect("the search")
    for columns, rows in [(100, 30), (132, 50), (80, 24)]:
        with suite.case(f"browsing with a search: at {columns}x{rows}"):
            session.pane.resize(columns, rows)
            session.expect(f"{columns}x{rows}")
    with suite.case("browsing with a search: the next keys at 80x24"):
        session.press("Right", "F3", "Up")
        session.expect("after the resizes")
    with suite.case("browsing with a search: at 200x60"):
        session.pane.resize(200, 60)
        session.expect("200x60")
    leave(suite, session, "browsing with a search")

    burst = suite.session(["doc.txt"], cwd=folder)
    with suite.case("a burst of ten sizes: the screen of the last"):
        burst.expect("the first page")
        burst.press("F2", "=needle", "Enter", "F3", "Right")
        burst.expect("before the burst")
        for columns, rows in [(90, 28), (120, 40), (70, 20), (132, 50), (100, 30), (81, 26), (110, 45), (60, 15),
                              (128, 48), (95, 33)]:
            burst.pane.resize(columns, rows)
        burst.expect("after the burst")
    leave(suite, burst, "a burst of ten sizes")

    panel = suite.session(["doc.txt"], cwd=folder)
    with suite.case("the help panel: put up again at 100x30"):
        panel.expect("the first page")
        panel.press("Down", "F1")
        panel.expect("F1")
        panel.pane.resize(100, 30)
        panel.expect("100x30")
    with suite.case("the help panel: F10 gives back the page of the new size"):
        panel.press("F10")
        panel.expect("F10")
    leave(suite, panel, "the help panel")

    scripts = {
        "the search prompt": (["doc.txt"], ["F2", "=nee"], ["=dle", "Enter"]),
        "the go-to-line prompt": (["doc.txt"], ["F5", "=4"], ["=2", "Enter"]),
        "the file-name prompt": ([], ["=doc"], ["=.txt", "Enter"]),
        "the not-found notice": (["doc.txt"], ["F2", "=haystack", "Enter"], ["Space"]),
    }
    sessions = {what: suite.session(args, cwd=folder) for what, (args, _, _) in scripts.items()}
    for what, (_, before, after) in scripts.items():
        session = sessions[what]
        with suite.case(f"{what}: before the resize"):
            session.expect("the start")
            session.press(*before)
            want = session.expect(what)
        for columns, rows in [(60, 20), (100, 30)]:
            with suite.case(f"{what}: at {columns}x{rows} the screen keeps its size"):
                session.pane.resize(columns, rows)
                session.expect_region(want, columns, rows, f"{columns}x{rows}")
        with suite.case(f"{what}: once it has ended, the screen of 100x30"):
            session.press(*after)
            session.expect("after the prompt")
        leave(suite, session, what)
