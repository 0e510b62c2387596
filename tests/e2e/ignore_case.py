"""-i, --ignore-case, in a real terminal: a search text without capitals
finds its letters in either case (F2, F3 and the highlight), one with a
capital finds only itself, and the letters are the code page's own
(code page 437's é and É, ü and Ü), in the default mode, under -L and under
-u, in tmux and in pyte. Without -i the search tells the cases apart. Each
screen is held against the headless machine's, given the same options."""

from harness import Failure, Suite
from harness.checks import bright_text

LINES = [f"filler line {k}" for k in range(1, 31)]
LINES[3] = "export HISTFILE=~/.bash_history"
LINES[12] = "HistFile, histfile and HISTFILE on one line"
LINES[20] = "CAF\u00c9 au lait, \u00dcBER alles"
LINES[26] = "caf\u00e9 and \u00fcber, in small letters"
TEXT = "".join(f"{line}\n" for line in LINES)

with Suite() as suite:
    folder = suite.folder("cases")
    (folder / "cp437.txt").write_bytes(TEXT.encode("cp437"))
    (folder / "utf8.txt").write_bytes(TEXT.encode("utf-8"))
    modes = [("-i", ["-i", "cp437.txt"]), ("-i -L", ["-i", "-L", "cp437.txt"]),
             ("--ignore-case -u", ["--ignore-case", "-u", "utf8.txt"])]
    searches = [
        ("histfile finds every case", ["F2", "=histfile", "Enter"]),
        ("F3 finds the next line, in another case", ["F3"]),
        ("HistFile, with a capital, finds only itself", ["F2", "=HistFile", "Enter"]),
        ("caf\u00e9 finds CAF\u00c9", ["F4", "Home", "F2", "=caf\u00e9", "Enter"]),
        ("F3 finds caf\u00e9 itself", ["F3"]),
        ("\u00fcber finds \u00dcBER", ["Home", "F2", "=\u00fcber", "Enter"]),
    ]
    for emulator in ("tmux", "pyte"):
        for mode, args in modes:
            session = suite.session(args, cwd=folder, emulator=emulator)
            with suite.case(f"{mode}, in {emulator}: the first page"):
                session.expect("the first page")
            for what, keys in searches:
                with suite.case(f"{mode}, in {emulator}: {what}"):
                    session.press(*keys)
                    want = session.expect(what)
                    # Line 4 at the top: each occurrence painted in its own
                    # letters, there and on line 13.
                    painted = (bright_text(want, 2), bright_text(want, 11))
                    if what.startswith("histfile") and painted != ("HISTFILE", "HistFilehistfileHISTFILE"):
                        raise Failure(f"the headless screen paints {painted}")
            with suite.case(f"{mode}, in {emulator}: Esc"):
                session.press("Escape")
                session.expect_end("Esc")

        exact = suite.session(["cp437.txt"], cwd=folder, emulator=emulator)
        with suite.case(f"without -i, in {emulator}: histfile finds only itself"):
            exact.expect("the first page")
            exact.press("F2", "=histfile", "Enter")
            want = exact.expect("histfile")
            if "   13 to" not in want.text(0):
                raise Failure(f"the headless screen shows {want.text(0)!r}")
        with suite.case(f"without -i, in {emulator}: Esc"):
            exact.press("Escape")
            exact.expect_end("Esc")
