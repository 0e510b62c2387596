"""Standard input as the document, with "-" in place of a file name: from a
pipe (`cat doc.txt | pel -`) and from a file, read to its end as a file
is, while the keys, the search text and the line number come from the
terminal. The title row shows (STANDARD INPUT). With no file name at all,
standard input that is not the terminal is the document in the same way
(`cat doc.txt | pel`, in tmux and in pyte); the terminal as standard input
has pel ask for the name. Standard input that is the terminal itself, or a
directory, is no document: "File not found.". Each screen is held against
the headless machine's, which reads the same standard input."""

from harness import Failure, Suite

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

    # The headless machine has no terminal to give as standard input; its
    # screen for a missing file is the same.
    not_found = suite.headless(80, 25, [], ["no such file"], folder)
    for what, stdin in (("the terminal", None), ("a directory", folder / "a directory")):
        with suite.case(f"pel - with {what} as standard input: File not found."):
            suite.session(["-"], cwd=folder, stdin=stdin).expect_end(what, not_found)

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
            # The headless machine has every key typed ahead, and an Esc
            # typed ahead ends a pipe's reading: its screen of the end is
            # the one of the same bytes from a file.
            no_dash.expect_end("Esc", suite.headless(80, 25, no_dash.keys, [], folder, stdin=folder / "doc.txt"))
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
