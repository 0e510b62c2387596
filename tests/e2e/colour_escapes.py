"""Colour escapes as colours (-R) on a real terminal, each screen held
against the headless machine's given the same options: a repository's
coloured log and diff (on a pipe, and under -L), the output of
ls --color, a hyperlink whose text stays, a search across coloured text
whose highlight is drawn over the colours, a manual page's overstrikes
under -u as bold and underline colours, and without -R the bytes of the
sequences as text. The coloured sessions run in pyte too, the second
emulator, held against the same headless screens."""

from harness import Failure, Suite
from harness.checks import bright_text, expect_rows

ESC = "\x1b"


def log(commits):
    """Coloured output as git log -p --color writes it."""
    text = ""
    for k in range(commits):
        text += (f"{ESC}[33mcommit {k:04x}9c2d1e{ESC}[m{ESC}[33m ({ESC}[1;36mHEAD -> {ESC}[m{ESC}[1;32mmain"
                 f"{ESC}[m{ESC}[33m){ESC}[m\n"
                 f"Author: A. Writer <writer@example.org>\n\n    Change {k}: colours in the pager\n\n"
                 f"{ESC}[1mdiff --git a/pel.c b/pel.c{ESC}[m\n"
                 f"{ESC}[36m@@ -{k},2 +{k},2 @@{ESC}[m int main(void)\n"
                 f"{ESC}[31m-\told line {k}{ESC}[m\n"
                 f"{ESC}[32m+\tnew line {k}{ESC}[m{ESC}[41m   {ESC}[m\n"
                 f" {ESC}[38;5;208mcontext{ESC}[39m and {ESC}[48;2;0;0;170mdirect{ESC}[49m colour "
                 + "x" * 130 + "\n")
    return text


LS = (f"{ESC}[0m{ESC}[01;34mbin{ESC}[0m  {ESC}[01;36mlib64{ESC}[0m  {ESC}[01;32mrun.sh{ESC}[0m"
      f"  {ESC}[30;42mshared{ESC}[0m  {ESC}[40;31;01mbroken-link{ESC}[0m  plain.txt\n"
      f"{ESC}[01;35mpicture.png{ESC}[0m  {ESC}[37;41msetuid{ESC}[0m  {ESC}[01;31marchive.tar{ESC}[0m\n")

# A manual page as nroff writes it: bold by striking a letter twice, underline
# by an underscore under each letter, and a word underlined after it.
MANUAL = ("N\bNA\bAM\bME\bE\n       ls - list directory contents\n\n"
          "S\bSY\bYN\bNO\bOP\bPS\bSI\bIS\bS\n       l\bls\bs [_\bO_\bP_\bT_\bI_\bO_\bN]... [FILE\b\b\b\b____]...\n")

LINK = (f"Read the {ESC}]8;;https://example.org/manual{ESC}\\manual{ESC}]8;;{ESC}\\ first,"
        f" or {ESC}]8;id=2;file:///usr/share/doc{ESC}\\{ESC}[4mthe docs{ESC}[24m{ESC}]8;;{ESC}\\.\n"
        f"{ESC}]0;a window title{ESC}\\{ESC}[2KAfter the title.{ESC}(B\n")

with Suite() as suite:
    folder = suite.folder("colours")
    (folder / "log.txt").write_text(log(12))
    (folder / "ls.txt").write_text(LS)
    (folder / "link.txt").write_text(LINK)
    (folder / "ls.1.txt").write_text(MANUAL)

    piped = suite.session(["-R", "-"], cwd=folder, stdin=folder / "log.txt")
    with suite.case("-R: a coloured log, its escapes as colours"):
        want = piped.expect("the first page")
        expect_rows(want, {2: "commit 00009c2d1e (HEAD -> main)", 3: "Author: A. Writer <writer@example.org>"})
        if want.attribute(2, 0) == want.attribute(3, 0):
            raise Failure("the commit line shows in the text colour")
    for what, keys in (("Down", ["Down"]), ("PgDn", ["NPage"]), ("Right", ["Right"]), ("Left", ["Left"]),
                       ("Up", ["Up"]), ("End", ["End"])):
        with suite.case(f"-R: {what}"):
            piped.press(*keys)
            piped.expect(what)
    with suite.case("-R: a search across coloured text is drawn over the colours"):
        piped.press("Home", "F2", "=HEAD -> main", "Enter")
        want = piped.expect("F2 HEAD -> main")
        if bright_text(want, 2) != "HEAD -> main":
            raise Failure(f"painted: {bright_text(want, 2)!r}")
    with suite.case("-R: F3 finds the next commit"):
        piped.press("F3")
        piped.expect("F3")
        piped.press("Escape")
        piped.expect_end("Esc")

    large = suite.session(["-R", "-L", "log.txt"], cwd=folder)
    with suite.case("-R -L: the lines rebuilt with their colours"):
        large.expect("the first page")
        large.press("NPage", "Down", "F2", "=new line 7", "Enter")
        large.expect("PgDn, Down, F2")
        # The headless machine would have the Esc typed during its count,
        # which ends the count there.
        large.press("Escape")
        large.expect_end("Esc", want=suite.headless(80, 25, ["Escape"], large.args, folder))

    with suite.case("-R: ls --color output"):
        ls = suite.session(["-R", "ls.txt"], cwd=folder)
        want = ls.expect("the first page")
        expect_rows(want, {2: "bin  lib64  run.sh  shared  broken-link  plain.txt"})
        ls.press("Escape")
        ls.expect_end("Esc")

    with suite.case("-R: a hyperlink's text stays, titles and other sequences leave no trace"):
        link = suite.session(["-R", "link.txt"], cwd=folder)
        want = link.expect("the first page")
        expect_rows(want, {2: "Read the manual first, or the docs.", 3: "After the title."})
        link.press("Escape")
        link.expect_end("Esc")

    manual = suite.session(["-u", "-"], cwd=folder, stdin=folder / "ls.1.txt")
    with suite.case("-u: a manual page's overstrikes, bold bright and underline light cyan"):
        want = manual.expect("the first page")
        expect_rows(want, {2: "NAME", 5: "SYNOPSIS", 6: "       ls [OPTION]... [FILE]..."})
        if (want.attribute(2, 0), want.attribute(6, 11), want.attribute(6, 23), want.attribute(3, 7)) != (
                0x0A, 0x0B, 0x0B, 0x02):
            raise Failure("bold, underline or the text is not in its colour")
    with suite.case("-u: a search over the overstrikes is drawn over their colours"):
        manual.press("F2", "=OPTION", "Enter")
        want = manual.expect("F2 OPTION")
        # The last line found: the page starts one line above it.
        if bright_text(want, 3) != "OPTION":
            raise Failure(f"painted: {bright_text(want, 3)!r}")
        manual.press("Escape")
        manual.expect_end("Esc")

    with suite.case("without -R: the sequences' bytes as text, the ESC dropped"):
        plain = suite.session(["ls.txt"], cwd=folder)
        want = plain.expect("the first page")
        if not want.text(2).startswith("[0m[01;34mbin[0m"):
            raise Failure(f"row 2 shows {want.text(2)!r}")
        plain.press("Escape")
        plain.expect_end("Esc")

    second = [
        ("a coloured log on standard input", ["-R", "-"], "log.txt",
         [["Down"], ["NPage"], ["Right"], ["Home", "F2", "=HEAD -> main", "Enter"], ["F3"]]),
        ("ls --color output", ["-R", "ls.txt"], None, []),
        ("a hyperlink", ["-R", "link.txt"], None, []),
        ("a manual page's overstrikes", ["-u", "-"], "ls.1.txt", [["F2", "=OPTION", "Enter"]]),
    ]
    for what, args, stdin, steps in second:
        with suite.case(f"pyte: {what}"):
            session = suite.session(args, cwd=folder, stdin=folder / stdin if stdin else None, emulator="pyte")
            session.expect("the first page")
            for keys in steps:
                session.press(*keys)
                session.expect(" ".join(keys))
            session.press("Escape")
            session.expect_end("Esc")
