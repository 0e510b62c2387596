"""Documents still arriving, in a real terminal: under -L the keys work while
a pipe is still open, on what has arrived so far, and Esc leaves with the
pipe open; with --follow the page follows the end of a file that is
appended to, and keeps where a key put it; a file cut short is read again
from its start, one rotated by renaming is opened again by its name, and
one removed is reported on the status row until it comes back. Each screen
is held against the headless machine's, which is given the same document
in the same pieces: the bytes written to its own pipe, or the same change
made to its own copy of the file, at the same place among the keys."""

import os

from harness import Suite



def text(first, last, word="line"):
    return "".join(f"{word} {k} of a document that arrives in pieces\n" for k in range(first, last + 1)).encode()


with Suite() as suite:
    pieces = suite.folder("pieces")
    piece_paths = {}

    def piece(name, content):
        path = pieces / name
        path.write_bytes(content)
        piece_paths[name] = path
        return path

    def cat(name):
        return ["--then", f"cat '{piece_paths[name]}'"]

    piece("p1", text(1, 30))
    piece("p2", text(31, 100))
    piece("p3", text(101, 300))
    piece("a1", text(51, 55))
    piece("a2", text(56, 80))
    piece("t1", text(1, 10, "new"))
    piece("r1", text(1, 30, "rotated"))
    piece("b1", text(1, 3, "back"))
    first = text(1, 50)

    def pipe_in_pieces(emulator):
        """A pipe in pieces, with keys between them."""
        pel_side = suite.folder(f"pipe-{emulator}")
        fifo = pel_side / "input.fifo"
        os.mkfifo(fifo)
        writer = os.open(fifo, os.O_RDWR)
        suite.cleanups.append(lambda: os.close(writer))
        piped = suite.session(["-L", "-"], cwd=pel_side, stdin=fifo, emulator=emulator)
        events = []

        def want_piped():
            return suite.headless(80, 25, events, ["-L", "-"], pel_side, options=["--pipe"])

        def step_piped(what, keys=(), written=None):
            if written:
                os.write(writer, piece_paths[written].read_bytes())
                events.extend(cat(written))
            if keys:
                piped.press(*keys)
                events.extend(keys)
            piped.expect(what, want=want_piped())

        with suite.case(f"{emulator}: a pipe with nothing yet: the frame and the progress line"):
            step_piped("nothing yet")
        with suite.case(f"{emulator}: the first piece: the page so far, still being read"):
            step_piped("first piece", written="p1")
        with suite.case(f"{emulator}: PgDn and End act on what has arrived"):
            step_piped("PgDn", ["NPage"])
            step_piped("End", ["End"])
        with suite.case(f"{emulator}: the second piece: the total grows, the view stays"):
            step_piped("second piece", written="p2")
        with suite.case(f"{emulator}: End goes to the last line so far, F5 to a line that has arrived"):
            step_piped("End", ["End"])
            step_piped("F5", ["F5", "=40", "Enter"])
        with suite.case(f"{emulator}: a search finds a line that has arrived"):
            step_piped("F2", ["F2", "=line 97 ", "Enter"])
        with suite.case(f"{emulator}: the help panel over arriving lines, then taken away"):
            step_piped("F1", ["F1"])
            step_piped("third piece under the panel", written="p3")
            step_piped("F10", ["F10"])
        with suite.case(f"{emulator}: Esc leaves at once with the pipe still open"):
            piped.press("Escape")
            events.append("Escape")
            piped.expect_end("Esc", suite.headless(80, 25, events, ["-L", "-"], pel_side, options=["--pipe"]))

        with suite.case(f"{emulator}: the pipe's end: the legend comes back"):
            closing = suite.folder(f"closing-{emulator}")
            fifo2 = closing / "input.fifo"
            os.mkfifo(fifo2)
            writer2 = os.open(fifo2, os.O_RDWR)
            session = suite.session(["-L", "-"], cwd=closing, stdin=fifo2, emulator=emulator)
            os.write(writer2, piece_paths["p2"].read_bytes())
            session.expect("a piece", want=suite.headless(80, 25, cat("p2"), ["-L", "-"], closing, options=["--pipe"]))
            os.close(writer2)
            session.expect("the end", want=suite.headless(80, 25, [*cat("p2"), "--close"], ["-L", "-"], closing,
                                                          options=["--pipe"]))


    def followed_file(emulator):
        """A followed file, appended to, cut short, rotated and removed."""
        followed = suite.folder(f"follow-{emulator}")
        log = followed / "app.log"
        log.write_bytes(first)
        session = suite.session(["-f", "app.log"], cwd=followed, emulator=emulator)
        follow_events = []
        copies = []

        def want_followed():
            """The headless machine on its own copy of the file, changed the
            same way at the same places."""
            copy = suite.folder(f"follow-copy-{emulator}-{len(copies)}")
            copies.append(copy)
            (copy / "app.log").write_bytes(first)
            return suite.headless(80, 25, follow_events, ["-f", "app.log"], copy)

        def step_followed(what, keys=(), change=None):
            if change:
                os.system(f"cd '{followed}' && {change}")
                follow_events.extend(["--then", change])
            if keys:
                session.press(*keys)
                follow_events.extend(keys)
            session.expect(what, want=want_followed())

        with suite.case(f"{emulator}: --follow starts at the end"):
            step_followed("start")
        with suite.case(f"{emulator}: lines appended scroll into view"):
            step_followed("appended", change=f"cat '{piece_paths['a1']}' >> app.log")
        with suite.case(f"{emulator}: a key away from the end keeps the view while the total grows"):
            step_followed("Up", ["Up"])
            step_followed("appended while away", change=f"cat '{piece_paths['a2']}' >> app.log")
        with suite.case(f"{emulator}: End follows again"):
            step_followed("End", ["End"])
            step_followed("appended after End", change=f"cat '{piece_paths['a1']}' >> app.log")
        with suite.case(f"{emulator}: a file cut short is read again from its start"):
            step_followed("cut short", change=f": > app.log && cat '{piece_paths['t1']}' >> app.log")
        with suite.case(f"{emulator}: a file rotated by renaming is opened again by its name"):
            step_followed("rotated", change=f"mv app.log app.log.1 && cat '{piece_paths['r1']}' > app.log")
        with suite.case(f"{emulator}: keys while following"):
            step_followed("PgUp", ["PPage"])
            step_followed("Home", ["Home"])
            step_followed("End", ["End"])
        with suite.case(f"{emulator}: a file removed is reported, and followed again once it is back"):
            step_followed("removed", change="rm app.log")
            step_followed("back", change=f"cat '{piece_paths['b1']}' > app.log")
        with suite.case(f"{emulator}: Esc while following"):
            session.press("Escape")
            follow_events.append("Escape")
            session.expect_end("Esc", want_followed())

    for emulator in ("tmux", "pyte"):
        pipe_in_pieces(emulator)
        followed_file(emulator)
