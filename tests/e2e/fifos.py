"""FIFOs as the document, in a real terminal. Opening one never waits for a
writer. While no bytes come (no writer at all, or one that stalls midway)
the screen shows what has been loaded so far, the page and the progress
line included; keys typed meanwhile are served in order once the input
ends, and Esc ends the wait at once and with it the session. Esc also ends
a stream that never stalls, within a second. A FIFO as standard input,
with no file named, is the document, and stalls as one named does; a FIFO
as standard input that keeps a prompt waiting shows the prompt meanwhile.
Each screen is held against the headless machine's, which reads its own
FIFO fed the same way, or, once the input has ended, a plain file of the
same bytes."""

import os
import subprocess

from harness import Failure, Suite
from harness.checks import wait_until

lines = [f"line {k} of a document that comes through a pipe" for k in range(1, 201)]
first_part = "".join(f"{line}\n" for line in lines[:30]).encode()
rest = "".join(f"{line}\n" for line in lines[30:]).encode()


writers = {}  # FIFOs this process holds open for writing, by name


def fifo(folder, name, content=None):
    """A FIFO; with content, this process holds it open for writing, so
    that a reader gets the content and then waits for more."""
    path = folder / name
    os.mkfifo(path)
    if content is not None:
        writers[path] = os.open(path, os.O_RDWR)
        os.write(writers[path], content)
    return path


def close_writer(path):
    os.close(writers.pop(path))


with Suite() as suite:
    def headless_wait(name, content):
        folder = suite.folder(f"headless-{name}")
        path = fifo(folder, name, content)
        try:
            return suite.headless(80, 25, [], [name], folder, options=["--show-waits"])
        finally:
            if path in writers:
                close_writer(path)

    def headless_file(name, content, keys):
        folder = suite.folder(f"file-{name}")
        (folder / name).write_bytes(content)
        return suite.headless(80, 25, keys, [name], folder)

    def headless_input(name, typed, keys, stalls, args=("doc.txt",)):
        """The headless screen with standard input a FIFO that holds `typed`
        and then stalls, or a file that holds it and ends."""
        folder = suite.folder(f"input-{len(list(suite.work.iterdir()))}")
        (folder / "doc.txt").write_bytes(first_part + rest)
        if not stalls:
            (folder / name).write_bytes(typed)
            return suite.headless(80, 25, keys, list(args), folder, stdin=folder / name)
        path = fifo(folder, name, typed)
        try:
            return suite.headless(80, 25, keys, list(args), folder, stdin=path, options=["--show-waits"])
        finally:
            close_writer(path)

    suite.cleanups.append(lambda: [os.close(fd) for fd in writers.values()])
    zeros = fifo(suite.folder("zeros"), "zeros.fifo")
    feeder = subprocess.Popen(["sh", "-c", f"exec cat /dev/zero > '{zeros}'"], stderr=subprocess.DEVNULL)
    suite.cleanups.append(feeder.kill)
    pel_side = suite.folder("pel")
    fifo(pel_side, "nowriter.fifo")
    no_writer = suite.session(["nowriter.fifo"], cwd=pel_side)
    stalled_fifo = fifo(pel_side, "stalled.fifo", first_part)
    stalled = suite.session(["stalled.fifo"], cwd=pel_side)
    fifo(pel_side, "left.fifo", first_part)
    left = suite.session(["left.fifo"], cwd=pel_side)
    (pel_side / "doc.txt").write_bytes(first_part + rest)
    input_fifo = fifo(pel_side, "input.fifo", b"")
    prompted = suite.session(["doc.txt"], cwd=pel_side, stdin=input_fifo)
    piped_fifo = fifo(pel_side, "piped.fifo", first_part)
    piped = suite.session([], cwd=pel_side, stdin=piped_fifo)

    with suite.case("no writer: the screen while pel waits"):
        no_writer.expect("no writer", want=headless_wait("nowriter.fifo", None))
    with suite.case("no writer: keys wait, Esc leaves"):
        no_writer.press("NPage", "Escape")
        no_writer.expect_end("Esc", headless_file("nowriter.fifo", b"", ["NPage", "Escape"]))

    stall_screen = headless_wait("stalled.fifo", first_part)
    with suite.case("a stalled writer: the page so far and the progress line"):
        stalled.expect("stalled", want=stall_screen)
    with suite.case("keys typed while it stalls wait"):
        stalled.press("NPage", "NPage", "Down")
        stalled.expect("stalled", want=stall_screen)
    with suite.case("the rest comes: the keys are served in order"):
        os.write(writers[stalled_fifo], rest)
        close_writer(stalled_fifo)
        stalled.expect("served", want=headless_file("stalled.fifo", first_part + rest, stalled.keys))
    with suite.case("and Esc ends the session"):
        stalled.press("Escape")
        stalled.expect_end("Esc", headless_file("stalled.fifo", first_part + rest, stalled.keys))

    with suite.case("Esc while the writer stalls leaves at once"):
        left.expect("stalled", want=headless_wait("left.fifo", first_part))
        left.press("Escape")
        left.expect_end("Esc", headless_file("left.fifo", first_part, ["Escape"]))

    with suite.case("Esc ends a stream that never stalls within a second"):
        endless = suite.session(["zeros.fifo"], cwd=zeros.parent)
        if not wait_until(lambda: " bytes of " in endless.pane.capture().text(24), 20):
            raise Failure(f"no progress line; the pane shows:\n{endless.pane.capture().dump()}")
        endless.press("Escape")
        endless.expect_end("Esc", headless_file("zeros.fifo", b"", ["Escape"]), timeout=1)

    with suite.case("standard input, no file named: the page so far while it stalls"):
        piped.expect("stalled", want=headless_input("piped.fifo", first_part, [], True, args=()))
    with suite.case("standard input, no file named: keys from the terminal wait"):
        piped.press("NPage", "Down")
        piped.expect("stalled", want=headless_input("piped.fifo", first_part, [], True, args=()))
    with suite.case("standard input, no file named: the rest comes, the keys are served"):
        os.write(writers[piped_fifo], rest)
        close_writer(piped_fifo)
        piped.expect("served", want=headless_input("piped.fifo", first_part + rest, piped.keys, False, args=()))
    with suite.case("standard input, no file named: Esc"):
        piped.press("Escape")
        piped.expect_end("Esc", headless_input("piped.fifo", first_part + rest, piped.keys, False, args=()))

    with suite.case("the search prompt is shown while standard input stalls"):
        prompted.press("F2")
        prompted.expect("the search prompt", want=headless_input("input.fifo", b"", ["F2"], True))
    with suite.case("the search text comes"):
        os.write(writers[input_fifo], b"line 4\n")
        prompted.expect("the search", want=headless_input("input.fifo", b"line 4\n", ["F2"], False))
    with suite.case("and Esc ends the session"):
        prompted.press("Escape")
        prompted.expect_end("Esc", headless_input("input.fifo", b"line 4\n", ["F2", "Escape"], False))
