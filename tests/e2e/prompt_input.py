"""What is typed at the three prompts (the file name, F2's search text and
F5's line number) in a real terminal, each screen held against the headless
machine's: a line of 1000 characters, the end of input (Ctrl-D and Ctrl-Z
on the console), and standard input that is not the console (/dev/null, or
a file holding long lines). Keys and reports the key reader does not know,
sent whole, type nothing at F2 and F5 (Alt and Delete, a modified key of
another form, the start of a paste, the focus coming back, a key telling
every modifier; and, with --mouse, a mouse report of a number too long):
what is typed after them is all the prompt holds."""

from harness import Suite

with Suite() as suite:
    folder = suite.folder("prompts")
    (folder / "doc.txt").write_text("".join(f"line {k}{' needle' if k % 7 == 0 else ''}\n" for k in range(1, 60)))
    deep = folder / ("p" * 120) / ("q" * 120)
    deep.mkdir(parents=True)
    long_path = str((deep / ("r" * 60 + ".txt")).relative_to(folder))
    (folder / long_path).write_text("found by a long typed name\nneedle\n")
    thousand = "".join(chr(33 + k % 90) for k in range(1000))
    (folder / "long-lines.in").write_text(f"{thousand}\n")
    (folder / "long-path.in").write_text(f"{long_path}\n{'n' * 1000}\n{'4' * 1000}\n")
    (folder / "name.in").write_text("doc.txt\n")

    scripts = {
        "1000 characters at F2": (["doc.txt"], None, [["F2", "=" + thousand], ["Enter"], ["Escape"]]),
        "1000 digits at F5": (["doc.txt"], None, [["F5", "=" + "7" * 1000], ["Enter"], ["Escape"]]),
        "1000 characters at the file-name prompt": ([], None, [["=" + thousand], ["Enter"]]),
        "a name typed": ([], None, [["=doc.txt"], ["Enter"], ["Escape"]]),
        "a long path typed is cut where DOS stops taking characters": ([], None, [["=" + long_path], ["Enter"]]),
        "Ctrl-D at the file-name prompt": ([], None, [["=doc", "C-d"]]),
        "Ctrl-Z at F2, then F2 and F5 find the input ended": (
            ["doc.txt"], None, [["NPage", "F2"], ["C-z"], ["F2"], ["F5"], ["Escape"]]),
        "Ctrl-D at F5 after a number": (["doc.txt"], None, [["F5", "=30"], ["C-d"], ["F2"], ["Escape"]]),
        "/dev/null at the file-name prompt": ([], "/dev/null", []),
        "/dev/null at F2 and F5": (["doc.txt"], "/dev/null", [["NPage", "F2"], ["F5"], ["Escape"]]),
        "a file name read from a file": ([], folder / "name.in", [["F2"], ["Escape"]]),
        "a line of 1000 characters read as the file name": ([], folder / "long-lines.in", []),
        "a long path, then 1000 characters at F2 and F5, read from a file": (
            [], folder / "long-path.in", [["F2"], ["F5"], ["F2"], ["Escape"]]),
    }
    sessions = {what: (suite.session(args, cwd=folder, stdin=stdin), steps)
                for what, (args, stdin, steps) in scripts.items()}
    unknown = [b"\x1b[3;3~", b"\x1b[1;2X", b"\x1b[200~", b"\x1b[I", b"\x1b[57399u"]
    unknown_cases = {
        "F2": ([], unknown),
        "F5": ([], unknown),
        "F2 with --mouse": (["--mouse"], unknown + [b"\x1b[<4294967296;1;1M"]),
    }
    for what, (options, sequences) in unknown_cases.items():
        with suite.case(f"sequences the key reader does not know, at {what}, type nothing"):
            session = suite.session([*options, "doc.txt"], cwd=folder)
            session.expect(what)
            session.press(what[:2])
            session.expect(what)
            for sequence in sequences:
                session.pane.tmux.run("send-keys", "-t", session.pane.name, "-H", *(f"{b:02x}" for b in sequence))
            session.press("=42")
            session.expect(f"{what}: only 42 is typed")
            session.press("Escape")
    for what, (session, steps) in sessions.items():
        with suite.case(f"{what}: the first screen"):
            session.expect(what)
        for keys in steps:
            with suite.case(f"{what}: {' '.join(k[:12] for k in keys)}"):
                session.press(*keys)
                session.expect(what)
