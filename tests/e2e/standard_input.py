"""Standard input as the document, with "-" in place of a file name: from a
pipe (`cat doc.txt | pel -`) and from a file, read to its end as a file
is, while the keys, the search text and the line number come from the
terminal. The title row shows (STANDARD INPUT). With no file name at all,
standard input that is not the terminal is the document in the same way
(`cat doc.txt | pel`, in tmux and in pyte); the terminal as standard input
has pel ask for the name. A read error that cuts standard input short (a
socket whose other end went away with bytes of its own unread) leaves what
was read on the screen; on the way out pel names the error and the bytes
read, and ends with status 1. Standard input that is the terminal itself, or a
directory, is no document: "File not found.". Each screen is held against
the headless machine's, which reads the same standard input."""

import copy

from harness import Failure, Suite

# Runs the command after it with standard input a socket that holds
# doc.txt and then fails with "Connection reset by peer".
RESET_SOCKET = ["python3", "-c", "import os, socket, sys\n"
                "a, b = socket.socketpair()\n"
                "a.sendall(open('doc.txt', 'rb').read())\n"
                "b.sendall(b'x')\n"
                "a.close()\n"
                "os.dup2(b.fileno(), 0)\n"
                "os.execvp(sys.argv[1], sys.argv[1:])"]

lines = [f"line {k} of a document that comes through a pipe" + (" needle" if k in (40, 90) else "")
         for k in range(1, 121)]

with Suite() as suite:
    folder = suite.folder("stdin")
    (folder / "doc.txt").write_text("".join(f"{line}\n" for line in lines))
    (folder / "a directory").mkdir()
    piped = suite.session(["-"], cwd=folder, prefix=["bash", "-c", 'cat doc.txt | "$0" "$@"'])
    from_file = suite.session(["-"], cwd=folder, stdin=folder / "doc.txt")

    with suite.case("cat doc.txt | pel -: the first page under (STANDARD INPUT)"):
        want = piped.expect("the first page")
        if not want.text(0).startswith("(STANDARD INPUT) ") or want.text(2).rstrip() != lines[0]:
            raise Failure(f"the headless screen shows {want.text(0)!r} over {want.text(2)!r}")
    steps = [
        ("keys come from the terminal", ["NPage", "End", "Home"]),
        ("the search prompt reads the terminal", ["F2", "=needle"]),
        ("the search", ["Enter"]),
        ("the next occurrence", ["F3"]),
        ("a line number typed at the terminal", ["F5", "=100", "Enter"]),
    ]
    for what, keys in steps:
        with suite.case(f"cat doc.txt | pel -: {what}"):
            piped.press(*keys)
            piped.expect(what)
    with suite.case("cat doc.txt | pel -: Esc"):
        piped.press("Escape")
        piped.expect_end("Esc")

    with suite.case("pel - < doc.txt: the first page"):
        from_file.expect("the first page")
    with suite.case("pel - < doc.txt: F2 reads the terminal"):
        from_file.press("F2", "=needle", "Enter", "Escape")
        from_file.expect_end("Esc")

    # The headless machine has no terminal to give as standard input, nor
    # a directory; its screen and status for a missing file are the same,
    # and the line on standard error says why.
    not_found = suite.headless(80, 25, [], ["no such file"], folder)
    for what, stdin, why in (("the terminal", None, "Is a terminal"),
                             ("a directory", folder / "a directory", "Is a directory")):
        with suite.case(f"pel - with {what} as standard input: File not found."):
            want = copy.copy(not_found)
            want.notes = [f"pel: standard input: {why}"]
            suite.session(["-"], cwd=folder, stdin=stdin).expect_end(what, want)

    for emulator in ("tmux", "pyte"):
        no_dash = suite.session([], cwd=folder, prefix=["bash", "-c", 'cat doc.txt | "$0" "$@"'], emulator=emulator,
                                headless_options=["--redirected"])
        with suite.case(f"cat doc.txt | pel, in {emulator}: the first page under (STANDARD INPUT)"):
            want = no_dash.expect("the first page")
            if not want.text(0).startswith("(STANDARD INPUT) ") or want.text(2).rstrip() != lines[0]:
                raise Failure(f"the headless screen shows {want.text(0)!r} over {want.text(2)!r}")
        with suite.case(f"cat doc.txt | pel, in {emulator}: keys and the search prompt read the terminal"):
            no_dash.press("NPage", "F2", "=needle", "Enter")
            no_dash.expect("the search")
        with suite.case(f"cat doc.txt | pel, in {emulator}: Esc"):
            no_dash.press("Escape")
            no_dash.expect_end("Esc")
        with suite.case(f"pel < doc.txt, in {emulator}: the first page"):
            from_file = suite.session([], cwd=folder, stdin=folder / "doc.txt", emulator=emulator)
            from_file.expect("the first page")
            from_file.press("Escape")
            from_file.expect_end("Esc")
        with suite.case(f"pel with the terminal as standard input, in {emulator}: the name is asked for"):
            prompted = suite.session([], cwd=folder, emulator=emulator)
            prompted.expect("the prompt")
            prompted.press("=doc.txt", "Enter")
            prompted.expect("the document named")
            prompted.press("Escape")
            prompted.expect_end("Esc")

        reset = suite.session(["-"], cwd=folder, prefix=RESET_SOCKET, emulator=emulator)
        with suite.case(f"a read error in standard input, in {emulator}: what was read is shown"):
            shown = reset.expect("the document read")
            if "of   120" not in shown.text(0):
                raise Failure(f"the headless screen shows {shown.text(0)!r}")
        with suite.case(f"a read error in standard input, in {emulator}: named on the way out, status 1"):
            reset.press("End", "Escape")
            # The Esc that ends pel, typed ahead as the headless machine has
            # every key, ends the reading there before the error: the end is
            # the one of the same bytes from a file, and the error's line.
            want = copy.copy(suite.headless(80, 25, reset.keys, [], folder, stdin=folder / "doc.txt"))
            size = (folder / "doc.txt").stat().st_size
            want.state = "ended 1"
            want.notes = [f"pel: standard input: Connection reset by peer after reading {size} bytes"]
            reset.expect_end("Esc", want)
