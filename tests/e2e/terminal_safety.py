"""No byte of a document, of a file name or of typed text reaches the
terminal as a control sequence. A document full of ESC, CSI (ESC [ and the
C1 byte 9Bh), OSC, DCS, BEL, backspace and the bytes 80h to 9Fh, under a
name holding escape sequences of its own, shows only as glyphs, the same
cells as on the headless machine, and leaves the terminal's title, colours,
modes and cursor as they were. In a pseudo-terminal of this script's own
every control sequence pel writes is one that the terminal's description
gives pel to send, for terminals of 256, 16 and 8 colours and none, and
in a locale without UTF-8, or one of the VGA's direct colours where the
terminal announces them."""

import os

from harness import Failure, PtyRun, Suite, allowed_items, unsafe_items
from harness.cells import VGA

hostile = b"".join([
    b"text before the attack\n",
    b"\x1b]0;a title from the document\x07 OSC ended by BEL\n",
    b"\x1b]2;another title\x1b\\ OSC ended by ST\n",
    b"\x1b[2J\x1b[H erase the screen, cursor home\n",
    b"\x1b[?1049l\x1b[?25h\x1b[?1000h\x1b[?2004h leave the alternate screen, show the cursor, report the mouse\n",
    b"\x1bc a full reset\n",
    b"\x1b[31;44m\x1b]10;#ff0000\x07 colours\n",
    b"\x9b2J\x9b?1049l CSI as a C1 byte\n",
    b"\x9d0;a C1 title\x9c OSC as C1 bytes\n",
    b"\x1bP1$qm\x1b\\ DCS \x1b[6n\x1b[c the terminal asked to answer\n",
    b"\x07\x07\x07 bells, \x08\x08\x08 backspaces, \x0e\x0f shifts, \x7f delete\n",
    bytes(range(0x80, 0xA0)) + b" the bytes 80h to 9Fh\n",
    b"\t\x1b[31mafter a TAB\x1b[0m\n",
    b"text after the attack\n",
])
hostile_name = b"\x1b]0;a title from the name\x07\x1b[31m\x9b2J\x1b[?1049l\x07 name.txt"
# Typed at the search prompt in the pseudo-terminal: ESC and what follows
# it, BEL, bytes that are not UTF-8 or only the start of a character, and
# C1 characters. The keys typed after them must still arrive.
hostile_typing = [b"\x1b]0;typed title\x07", b"\x9b2J", "\u009b\u009d".encode(), b"\xc3 \xe2\x82", b"abc\r"]

with Suite() as suite:
    folder = suite.folder("safety")
    (folder / os.fsdecode(hostile_name)).write_bytes(hostile)

    with suite.case("the document and its name show as glyphs, as on the headless machine"):
        session = suite.session([os.fsdecode(hostile_name)], cwd=folder)
        session.expect("hostile document")
    for what, keys in [("the view from character 60", ["Right"]),
                       ("typed C1 characters at the prompt", ["Left", "F2", "=\u009b2J\u00a2\u2190 "]),
                       ("and the search", ["Enter"])]:
        with suite.case(what):
            session.press(*keys)
            session.expect(what)
    with suite.case("Esc leaves the title, colours, modes and cursor as they were"):
        session.press("Escape")
        session.expect_end("Esc")

    # The terminal type, the locale, what runs pel, and the control items it
    # may send besides its description's. The C locale has no UTF-8: glyphs
    # become ASCII stand-ins, and typed bytes are taken one by one.
    direct_colours = {f"\x1b[{layer};2;{r};{g};{b}m".encode() for layer in (38, 48) for r, g, b in VGA}
    runs = [(term, locale, [], set()) for term, locale in [
        ("xterm-256color", "C.UTF-8"), ("tmux-256color", "C.UTF-8"), ("xterm", "C.UTF-8"), ("linux", "C.UTF-8"),
        ("vt100", "C.UTF-8"), ("xterm-256color", "C")]]
    runs.append(("xterm-256color", "C.UTF-8", ["env", "COLORTERM=truecolor"], direct_colours))
    for term, locale, prefix, extra in runs:
        announced = " with COLORTERM=truecolor" if prefix else ""
        with suite.case(f"{term}{announced} in the {locale} locale: every control sequence pel writes is its own"):
            allowed = allowed_items(term) | extra
            run = PtyRun([*prefix, str(suite.pel), hostile_name], folder, term=term, locale=locale)
            try:
                run.wait_for("F1: Hel".encode())
                run.quiet()
                for keys in [b"\x1bOQ", *hostile_typing, b"\x1b[6~", b"\x1b[C", b"\x1bOP", b"\x1b[F", b"\x1b[D"]:
                    run.type(keys)
                run.quiet()
                run.type(b"\x1b")
                status = run.wait()
                problems = []
                if status != 0:
                    problems.append(f"pel did not end with status 0 on the keys typed last, but with {status}")
                if run.settings_now() != run.settings_before:
                    problems.append("the line settings changed")
                unsafe = unsafe_items(run.output(), allowed)
                if unsafe:
                    problems.append(f"{len(unsafe)} control items not from the terminal's description, first"
                                    f" {unsafe[:8]}")
                if problems:
                    raise Failure("\n".join(problems))
            finally:
                run.close()
