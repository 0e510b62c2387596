"""Documents and names that are not what a viewer expects, in a real
terminal, each giving the screen the headless machine gives for it: an empty
file, a file of control bytes only, an executable, a directory, a file the
user may not read, a path of 300 characters, names with blanks and with
bytes outside ASCII (UTF-8 or not), a name that does not exist, and the
terminal itself, whose keys are no document. A document that does not open
shows "File not found.", and then pel writes why on standard error, the
name's control bytes escaped, and ends with status 1, in tmux and in pyte."""

import os
import shutil

from harness import Failure, Suite

with Suite() as suite:
    folder = suite.folder("bad")
    os.chmod(folder, 0o755)
    (folder / "empty.txt").write_bytes(b"")
    (folder / "controls.txt").write_bytes(bytes(b for b in range(32) if b not in (9, 10)) * 300 + b"\x7f" * 100)
    shutil.copy(suite.pel, folder / "pel.bin")
    (folder / "a directory").mkdir()
    (folder / "secret.txt").write_text("not for everyone\n")
    os.chmod(folder / "secret.txt", 0o000)
    deep = folder / ("d" * 100) / ("e" * 100)
    deep.mkdir(parents=True)
    long_name = deep.relative_to(folder) / ("f" * 96 + ".txt")
    (folder / long_name).write_text("at the end of a long path\n")
    odd_names = ["with  blanks and caf\u00e9 \u2013 \u00fcber.txt", os.fsdecode(b"latin-1 caf\xe9 \x82\xff.txt")]
    for name in odd_names:
        (folder / name).write_text(f"a document named {name!r}\n")

    # Root reads every file; the permission case runs as nobody then.
    if os.geteuid() == 0:
        nobody = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] if shutil.which("setpriv") else None
    else:
        nobody = []

    cases = [
        ("an empty file", ["empty.txt"], [], [["End"], ["Right"], ["F2", "=x", "Enter"], ["Space"]]),
        ("a file of control bytes", ["controls.txt"], [], [["End"]]),
        ("an executable", ["pel.bin"], [], [["End"], ["Right"], ["F2", "=ELF", "Enter"], ["NPage"]]),
        ("a path of 300 characters", [str(long_name)], [], []),
    ] + [(f"the name {name!r}", [name], [], []) for name in odd_names]
    # Those that do not open, and the line pel writes on standard error.
    failures = [
        ("a directory", ["a directory"], [], "pel: a directory: Is a directory"),
        ("a name that does not exist", ["nothing here.txt"], [], "pel: nothing here.txt: No such file or directory"),
        ("a name of control bytes", ["\x1b]2;owned\x07\x1b[2J.txt"], [],
         "pel: \\x1B]2;owned\\x07\\x1B[2J.txt: No such file or directory"),
        ("the terminal itself", ["/dev/tty"], [], "pel: /dev/tty: Is a terminal"),
    ]
    if nobody is not None:
        failures.append(("a file the user may not read", ["secret.txt"], nobody, "pel: secret.txt: Permission denied"))
    else:
        print("skip a file the user may not read: running as root without setpriv")

    sessions = [(what, suite.session(args, cwd=folder, prefix=prefix), steps) for what, args, prefix, steps in cases]
    for what, session, steps in sessions:
        with suite.case(f"{what}: the screen"):
            ended = session.expect(what).state.startswith("ended")
        for keys in steps + ([] if ended else [["Escape"]]):
            with suite.case(f"{what}: {' '.join(keys)}"):
                session.press(*keys)
                session.expect(what)

    for emulator in ("tmux", "pyte"):
        for what, args, prefix, note in failures:
            with suite.case(f"{what}, in {emulator}: File not found., why on standard error, status 1"):
                session = suite.session(args, cwd=folder, prefix=prefix, emulator=emulator)
                want = session.want()
                # The headless tool has no terminal of its own: /dev/tty
                # opens nothing there, for another reason.
                if args == ["/dev/tty"]:
                    want.notes = [note]
                if want.state != "ended 1" or want.notes != [note] or want.text(0).rstrip() != "File not found.":
                    raise Failure(f"the headless program {want.state}, writes {want.notes} over {want.text(0)!r}")
                session.expect_end(what, want)
