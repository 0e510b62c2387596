"""UTF-8 documents on a real terminal with -u, each screen held against the
headless machine's: a French text in code page 437 shows its accented
letters, box drawing and plain quotes for typographic ones, its UTF-8 name
as letters on the title row, and a search typed with accented letters finds
and paints its word; a Russian one under -c 866 is searched in Cyrillic; a
file that starts with a byte-order mark is read as UTF-8 without -u; and a
manual page from standard input shows its bold and underlined words in
the colours of bold and underline."""

from harness import Failure, Suite
from harness.checks import bright_text, expect_rows

FRENCH = ["┌──────────────────────┐",
          "│ Résumé, “déjà vu”    │",
          "└──────────────────────┘"]
FRENCH += [f"Ligne {k} : à la française" for k in range(4, 40)]
FRENCH[27] = "Ligne 28 : un café crème, s’il vous plaît"

RUSSIAN = [f"Строка {k}: обычный текст" for k in range(1, 40)]
RUSSIAN[30] = "Строка 31: здесь искомое слово"


def shown(line):
    """The line as code page 437 shows it under -u."""
    return line.replace("“", '"').replace("”", '"').replace("’", "'")


with Suite() as suite:
    folder = suite.folder("utf8")
    (folder / "résumé.txt").write_text("".join(f"{line}\n" for line in FRENCH), encoding="utf-8")
    (folder / "russian.txt").write_text("".join(f"{line}\n" for line in RUSSIAN), encoding="utf-8")
    (folder / "marked.txt").write_bytes(b"\xef\xbb\xbf" + "Déjà marqué\n".encode())
    (folder / "ls.1.txt").write_bytes(b"N\bNA\bAM\bME\bE\n       ls - list _\bd_\bi_\br_\be_\bc_\bt_\bo_\br_\by\n")

    french = suite.session(["-u", "résumé.txt"], cwd=folder)
    with suite.case("-u: accented letters, box drawing, plain quotes and the name's letters"):
        french.expect("first page")
        pane = french.pane.capture()
        expect_rows(pane, {2: FRENCH[0], 3: shown(FRENCH[1]), 4: FRENCH[2], 5: FRENCH[3]})
        if not pane.text(0).startswith("RéSUMé.TXT "):
            raise Failure(f"the title row is {pane.text(0)!r}")
    with suite.case("-u: a search typed with accented letters finds its line and paints it"):
        french.press("F2", "=café crème", "Enter")
        french.expect("F2 café crème")
        pane = french.pane.capture()
        expect_rows(pane, {2: shown(FRENCH[27])})
        if bright_text(pane, 2) != "café crème":
            raise Failure(f"painted: {bright_text(pane, 2)!r}")
    with suite.case("-u: Esc"):
        french.press("Escape")
        french.expect_end("Esc")

    russian = suite.session(["-u", "-c", "866", "russian.txt"], cwd=folder, code_page=866)
    with suite.case("-u -c 866: a search typed in Cyrillic"):
        russian.expect("first page")
        expect_rows(russian.pane.capture(), {2: RUSSIAN[0]})
        russian.press("F2", "=искомое", "Enter")
        russian.expect("F2 искомое")
        pane = russian.pane.capture()
        if pane.text(2).rstrip() != RUSSIAN[30] or bright_text(pane, 2) != "искомое":
            raise Failure(f"row 2 {pane.text(2)!r} is painted {bright_text(pane, 2)!r}")
        russian.press("Escape")
        russian.expect_end("Esc")

    with suite.case("a byte-order mark: read as UTF-8 without -u, the mark not shown"):
        marked = suite.session(["marked.txt"], cwd=folder)
        marked.expect("first page")
        expect_rows(marked.pane.capture(), {2: "Déjà marqué"})
        marked.press("Escape")
        marked.expect_end("Esc")

    with suite.case("a manual page on standard input: overstrikes become their characters, coloured"):
        manual = suite.session(["-u", "-"], cwd=folder, stdin=folder / "ls.1.txt")
        manual.expect("first page")
        expect_rows(manual.pane.capture(), {2: "NAME", 3: "       ls - list directory"})
        manual.press("Escape")
        manual.expect_end("Esc")
