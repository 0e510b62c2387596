"""The terminal changes size while pel runs: while the user browses, while
the help panel is up and while each of the three prompts reads a line.
pel keeps the screen it started with: a smaller terminal shows its top left
part, a larger one all of it, and back at the first size the screen is
whole again; what is typed next still works. Each screen is held against
the headless machine's."""

from harness import Suite

with Suite() as suite:
    folder = suite.folder("resize")
    (folder / "doc.txt").write_text("".join(f"line {k} {'needle ' * (k % 3)}{'-' * 70}\n" for k in range(1, 120)))
    scripts = {
        "browsing": (["doc.txt"], ["NPage"], ["Down"]),
        "the help panel": (["doc.txt"], ["F1"], ["F10"]),
        "the search prompt": (["doc.txt"], ["F2", "=nee"], ["=dle", "Enter"]),
        "the go-to-line prompt": (["doc.txt"], ["F5", "=4"], ["=2", "Enter"]),
        "the file-name prompt": ([], ["=doc"], ["=.txt", "Enter"]),
        "the not-found notice": (["doc.txt"], ["F2", "=haystack", "Enter"], ["Space"]),
    }
    sessions = {what: suite.session(args, cwd=folder) for what, (args, _, _) in scripts.items()}
    for what, (_, before, after) in scripts.items():
        session = sessions[what]
        with suite.case(f"{what}: before the resize"):
            session.press(*before)
            want = session.expect(what)
        for columns, rows in [(60, 20), (100, 30)]:
            with suite.case(f"{what}: at {columns}x{rows}"):
                session.pane.resize(columns, rows)
                session.expect_region(want, columns, rows, f"{columns}x{rows}")
        with suite.case(f"{what}: back at 80x25"):
            session.pane.resize(80, 25)
            session.expect("80x25", want=want)
        with suite.case(f"{what}: the next keys"):
            session.press(*after)
            session.expect("after the resize")
        with suite.case(f"{what}: Esc"):
            session.press("Escape")
            session.expect_end("Esc")
