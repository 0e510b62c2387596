"""Documents in the PC's other code pages on a real terminal, each screen
held against the headless machine's: a Russian one in code page 866 shows
its Cyrillic letters and box drawing, names CP866 on the title row, and a
search typed in Cyrillic finds and paints its word, a character the code
page lacks and has nothing near being left out of the search text, and
one it has a near character for typed as that one; a Western European one in
code page 850, chosen by PEL_CODEPAGE, does the same with accented letters,
and the option wins over the variable. Outside a UTF-8 locale the letters
show as ASCII stand-ins. A code page pel does not know is refused before
the screen is touched: one line naming it, status 2."""

import os
import subprocess

from harness import Failure, PtyRun, Suite
from harness.checks import bright_text, expect_rows, wait_until


RUSSIAN = ["╔════════════════════════╗",
           "║ Привет, мир!           ║",
           "╚════════════════════════╝"]
RUSSIAN += [f"Строка {k}: обычный текст" for k in range(4, 40)]
RUSSIAN[29] = "Строка 30: здесь искомое слово"
RUSSIAN[34] = "Строка 35: искомое и ещё раз искомое"

WESTERN = ["┌──────────────────────┐",
           "│ Größe, Café, Ølstue  │",
           "└──────────────────────┘"]
WESTERN += [f"Zeile {k}: ça va, señor" for k in range(4, 40)]
WESTERN[24] = "Zeile 25: Smørrebrød für alle"


def write(folder, name, lines, code_page):
    (folder / name).write_bytes("".join(f"{line}\n" for line in lines).encode(f"cp{code_page}"))


def run(pel, args, cwd, env=None):
    """pel in a session of its own, so that it has no terminal to open."""
    return subprocess.run([str(pel), *args], cwd=cwd, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          start_new_session=True, timeout=30)


with Suite() as suite:
    folder = suite.folder("code-pages")
    write(folder, "russian.txt", RUSSIAN, 866)
    write(folder, "western.txt", WESTERN, 850)

    russian = suite.session(["--codepage", "866", "russian.txt"], cwd=folder, code_page=866)
    with suite.case("CP866: Cyrillic and box drawing, and CP866 on the title row"):
        russian.expect("first page")
        pane = russian.pane.capture()
        expect_rows(pane, {2: RUSSIAN[0], 3: RUSSIAN[1], 4: RUSSIAN[2], 5: RUSSIAN[3]})
        if not pane.text(0).startswith("RUSSIAN.TXT CP866 "):
            raise Failure(f"the title row is {pane.text(0)!r}")
    with suite.case("CP866: a search typed in Cyrillic finds its line and paints it"):
        # 漢 is not in code page 866, nor anything near it: the prompt does not take it.
        russian.press("F2", "=иск", "=漢", "=омое", "Enter")
        russian.expect("F2 искомое")
        pane = russian.pane.capture()
        expect_rows(pane, {2: RUSSIAN[29]})
        if bright_text(pane, 2) != "искомое" or bright_text(pane, 7) != "искомоеискомое":
            raise Failure(f"painted: {bright_text(pane, 2)!r} and {bright_text(pane, 7)!r}")
    with suite.case("CP866: F3 finds the next line"):
        russian.press("F3")
        russian.expect("F3")
        expect_rows(russian.pane.capture(), {2: RUSSIAN[34]})
    with suite.case("CP866: Esc"):
        russian.press("Escape")
        russian.expect_end("Esc")
    with suite.case("CP866: characters it lacks are typed at the prompt as the nearest it has"):
        nearest = suite.session(["--codepage", "866", "russian.txt"], cwd=folder, code_page=866)
        nearest.press("F2", "=é ő ² ﬁ")
        want = nearest.expect("F2 é ő ² ﬁ")
        if "e o 2 f" not in want.text(want.cursor[0]):
            raise Failure(f"the prompt's row is {want.text(want.cursor[0])!r}")

    western = suite.session(["western.txt"], cwd=folder, prefix=["env", "PEL_CODEPAGE=850"], code_page=850)
    with suite.case("CP850 from PEL_CODEPAGE: accented letters and box drawing"):
        western.expect("first page")
        pane = western.pane.capture()
        expect_rows(pane, {2: WESTERN[0], 3: WESTERN[1], 4: WESTERN[2], 5: WESTERN[3]})
        if not pane.text(0).startswith("WESTERN.TXT CP850 "):
            raise Failure(f"the title row is {pane.text(0)!r}")
    with suite.case("CP850: a search with accented letters"):
        western.press("F2", "=Smørrebrød", "Enter")
        western.expect("F2 Smørrebrød")
        pane = western.pane.capture()
        if pane.text(2).rstrip() != WESTERN[24] or bright_text(pane, 2) != "Smørrebrød":
            raise Failure(f"row 2 {pane.text(2)!r} is painted {bright_text(pane, 2)!r}")
    with suite.case("CP850: Esc"):
        western.press("Escape")
        western.expect_end("Esc")

    with suite.case("the option wins over PEL_CODEPAGE, an unknown one there included"):
        for variable in ("866", "999"):
            session = suite.session(["-c", "850", "western.txt"], cwd=folder,
                                    prefix=["env", f"PEL_CODEPAGE={variable}"], code_page=850)
            session.expect(f"PEL_CODEPAGE={variable}")
            expect_rows(session.pane.capture(), {3: WESTERN[1]})
            session.press("Escape")
            session.expect_end("Esc")

    with suite.case("outside a UTF-8 locale the letters show as ASCII stand-ins"):
        pty = PtyRun([str(suite.pel), "-c", "866", "russian.txt"], folder, locale="C")
        try:
            pty.wait_for(b"F1: Hel")
            pty.quiet()
            written = pty.output()
            missing = [text for text in (b"RUSSIAN.TXT CP866", b"+=", b"| Privet, mir!", b"Stroka 4: obycnyi tekst")
                       if text not in written]
            if missing or any(byte >= 0x80 for byte in written):
                raise Failure(f"pel wrote no {missing} or a byte beyond ASCII: {written[-600:]!r}")
            pty.type(b"\x1b")
            if pty.wait() != 0:
                raise Failure("pel did not end on Esc")
        finally:
            pty.close()

    refusals = [
        (["--codepage", "999", "russian.txt"], None, "999"),
        (["-c", "1251", "russian.txt"], None, "1251"),
        (["--codepage=cp866", "russian.txt"], None, "cp866"),
        (["russian.txt"], "999", "999"),
        (["russian.txt"], "abc", "abc"),
    ]
    for args, variable, named in refusals:
        what = f"pel {' '.join(args)}" + (f" with PEL_CODEPAGE={variable}" if variable else "")
        with suite.case(f"{what} without a terminal: status 2, one line naming {named}"):
            env = dict(os.environ, PEL_CODEPAGE=variable) if variable is not None else None
            result = run(suite.pel, args, folder, env)
            lines = result.stderr.decode(errors="replace").splitlines()
            if result.returncode != 2 or result.stdout or len(lines) != 1 or named not in lines[0]:
                raise Failure(f"status {result.returncode}, standard output {result.stdout!r}, error {lines}")
        with suite.case(f"{what} on a terminal: the screen is not touched"):
            prefix = ["env", f"PEL_CODEPAGE={variable}"] if variable is not None else []
            pane = suite.session(args, cwd=folder, prefix=prefix).pane
            wait_until(lambda: pane.status() is not None, 20)
            shown = pane.capture()
            lines = [shown.text(r).rstrip() for r in range(shown.rows) if shown.text(r).strip()]
            if pane.status() != 2 or len(lines) != 2 or named not in lines[0] or lines[1] != "pel ended":
                raise Failure(f"status {pane.status()}, the pane shows:\n{shown.dump()}")
            state = pane.display("#{alternate_on}|#{cursor_flag}|#{keypad_flag}")
            if state != "0|1|0" or not pane.line_settings_kept():
                raise Failure(f"the terminal is left changed: {state}")
