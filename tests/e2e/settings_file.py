"""A pelset.up in the current directory chooses the colours pel draws with
on a real terminal. One scheme puts the text in red on blue and the status
row in blue on red, so that a mix-up of the PC's and the terminal's colour
numbers (they count red and blue the other way round) shows; garbage in the
file gives what its numbers give, black on black where there are none, and
never stops pel. Each screen is held against the headless machine's."""

import random

from harness import Failure, Suite

with Suite() as suite:
    (suite.work / "doc.txt").write_text("settings check\n" + "".join(f"line {k}\n" for k in range(2, 40)))
    noise = bytes(random.Random(437).randrange(256) for _ in range(4000))
    folders = {
        "coloured": b"20 65 64 15 78 4\n0 0 0 0\n",
        "plain": None,
        "noise": noise,
        "odd numbers": b"300 -1 99999 +7 7e3 1\n",
        "words": b"colours: green\n",
    }
    sessions = {}
    for name, content in folders.items():
        folder = suite.folder(name.replace(" ", "-"))
        if content is not None:
            (folder / "pelset.up").write_bytes(content)
        sessions[name] = session = suite.session(["../doc.txt"], cwd=folder)
        session.press("F1")

    shown = {}
    for name, session in sessions.items():
        with suite.case(f"{name}: the help panel over the first page"):
            session.expect(name)
            shown[name] = session.pane.capture()
        with suite.case(f"{name}: Esc"):
            session.press("Escape")
            session.expect_end(name)

    with suite.case("the scheme's colours on the terminal"):
        pane = shown["coloured"]
        cells = {"text": pane.attribute(2, 0), "status row": pane.attribute(24, 1)}
        if cells != {"text": 0x14, "status row": 0x41}:
            raise Failure(f"the scheme gives {cells}")

    with suite.case("garbage settings and a missing document: the message in black on black"):
        session = suite.session(["missing.txt"], cwd=suite.work / "words")
        want = session.expect_end("File not found.")
        if want.text(0).rstrip() != "File not found." or want.attribute(0, 0) != 0:
            raise Failure(f"the headless screen shows {want.text(0)!r} in {want.attribute(0, 0):#x}")
