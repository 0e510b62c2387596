"""The PC's own colours where the terminal can show them. A terminal that
announces direct colour (COLORTERM=truecolor or 24bit, terminfo's RGB or
Tc) is sent every colour as the VGA's exact value, unless --palette=terminal
asks for its sixteen; --palette=vga on a 256-colour terminal without direct
colour gives the nearest colours of its cube and grey ramp. Every PC colour
is shown as foreground and as background, and each screen is held against
the headless machine's: a colour of another form or of another value is a
wrong cell. --palette=terminal gives the bytes pel sends without the
option, and so do NO_COLOR and a terminal of eight colours whatever the
palette; a colour is set only where it changes."""

import re
import subprocess

from harness import Failure, PtyRun, Suite
from harness.cells import ANSI, DIRECT, INDEXED, VGA_256

# Three settings files whose six attributes give every PC colour as a
# background under the bright foreground 15 - background.
SCHEMES = [" ".join(str(background % 16 * 16 + 15 - background % 16) for background in range(first, first + 6))
           + " 0 0 0 0\n" for first in (0, 6, 12)]
# The first page, a search highlighted on it, and the help panel over it.
STEPS = [("the first page", []), ("a search", ["F2", "=needle", "Enter"]), ("the help panel", ["F1"])]


def terminfo_with(folder, name, capability):
    """A terminal type of tmux-256color's description with one capability
    more, compiled into `folder`."""
    source = folder / f"{name}.src"
    source.write_text(f"{name}|tmux-256color with {capability},\n\t{capability}, use=tmux-256color,\n")
    subprocess.run(["tic", "-x", "-o", str(folder), str(source)], check=True, capture_output=True)


def sgr_parameters(data):
    """Each SGR sequence of pel's output, as its list of parameters."""
    return [[int(p) if p else 0 for p in m.group(1).split(b";")] for m in re.finditer(rb"\x1b\[([0-9;]*)m", data)]


def colour_indices(parameters):
    """Whether the colours an SGR sequence sets are all the VGA's nearest of
    the 256 (38;5;N, 48;5;N), and no other colour is set."""
    i = 0
    while i < len(parameters):
        if parameters[i] in (38, 48):
            kind, index = (parameters[i + 1:i + 3] + [None, None])[:2]
            if kind != 5 or index not in VGA_256:
                return False
            i += 3
        elif 30 <= parameters[i] <= 49 or 90 <= parameters[i] <= 107:
            return False
        else:
            i += 1
    return True


def needless_colours(data):
    """The SGR sequences that set a colour to the one already set."""
    found = []
    fg = bg = None
    for parameters in sgr_parameters(data):
        i = 0
        while i < len(parameters):
            p = parameters[i]
            if p == 0:
                fg = bg = None
            elif p in (38, 48):
                length = 5 if parameters[i + 1:i + 2] == [2] else 3
                colour = tuple(parameters[i:i + length])
                if colour == (fg if p == 38 else bg):
                    found.append(parameters)
                if p == 38:
                    fg = colour
                else:
                    bg = colour
                i += length - 1
            i += 1
    return found


def pty_session(suite, folder, prefix, args, term):
    """Every byte pel writes for the steps and Esc, a quiet pause after each."""
    run = PtyRun([*prefix, str(suite.pel), *args, "doc.txt"], folder, term=term)
    try:
        run.quiet()
        for _, keys in STEPS:
            for key in keys:
                run.type({"F1": b"\x1bOP", "F2": b"\x1bOQ", "Enter": b"\r"}.get(key, key[1:].encode()))
            run.quiet()
        run.type(b"\x1b")
        if run.wait() != 0:
            raise Failure(f"pel ended with status {run.process.returncode}")
        return run.output()
    finally:
        run.close()


with Suite() as suite:
    text = "".join(f"line {k} with a needle\n" if k % 5 == 0 else f"line {k}\n" for k in range(1, 80))
    folders = []
    for number, scheme in enumerate(SCHEMES):
        folder = suite.folder(f"scheme{number}")
        (folder / "doc.txt").write_text(text)
        (folder / "pelset.up").write_text(scheme)
        folders.append(folder)
    types = suite.folder("terminfo")
    terminfo_with(types, "pel-rgb", "RGB")
    terminfo_with(types, "pel-tc", "Tc")

    # What announces direct colour, or its absence; the arguments; the
    # terminal type (without background colour erase, whose erased cells a
    # capture leaves out); the form the colours must come in.
    cases = [
        ("COLORTERM=truecolor", ["env", "COLORTERM=truecolor"], [], "tmux-256color", DIRECT),
        ("COLORTERM=24bit, --palette=vga", ["env", "COLORTERM=24bit"], ["--palette=vga"], "tmux-256color", DIRECT),
        ("terminfo's RGB", ["env", f"TERMINFO={types}"], [], "pel-rgb", DIRECT),
        ("terminfo's Tc", ["env", f"TERMINFO={types}"], [], "pel-tc", DIRECT),
        ("256 colours, --palette=vga", [], ["--palette=vga"], "tmux-256color", INDEXED),
        ("256 colours", [], [], "tmux-256color", ANSI),
        ("COLORTERM=truecolor, --palette=terminal", ["env", "COLORTERM=truecolor"], ["--palette=terminal"],
         "tmux-256color", ANSI),
    ]
    for what, prefix, args, term, form in cases:
        for folder in folders:
            session = suite.session([*args, "doc.txt"], cwd=folder, term=term, prefix=prefix, form=form)
            for step, keys in STEPS:
                with suite.case(f"{what}: {folder.name}, {step}, in {form} colours"):
                    session.press(*keys)
                    session.expect(step)
            with suite.case(f"{what}: {folder.name}, Esc"):
                session.press("Escape")
                session.expect_end("Esc")

    # The bytes of the same session, which must be the same as those of the
    # first: (what, the command's prefix, the arguments, the terminal type).
    folder = folders[0]
    alike = [
        (("no option, no direct colour", [], [], "xterm-256color"),
         ("COLORTERM=truecolor, --palette=terminal", ["env", "COLORTERM=truecolor"], ["--palette=terminal"],
          "xterm-256color")),
        (("NO_COLOR=1", ["env", "NO_COLOR=1"], [], "xterm-256color"),
         ("NO_COLOR=1, COLORTERM=truecolor, --palette=vga", ["env", "NO_COLOR=1", "COLORTERM=truecolor"],
          ["--palette=vga"], "xterm-256color")),
        (("eight colours", [], [], "xterm"),
         ("eight colours, COLORTERM=truecolor, --palette=vga", ["env", "COLORTERM=truecolor"], ["--palette=vga"],
          "xterm")),
    ]
    (folder / "pelset.up").unlink()  # NO_COLOR counts only without a settings file
    for (what, prefix, args, term), (other, other_prefix, other_args, other_term) in alike:
        with suite.case(f"{other}: the bytes of {what}"):
            want = pty_session(suite, folder, prefix, args, term)
            got = pty_session(suite, folder, other_prefix, other_args, other_term)
            if got != want:
                at = next((i for i, (a, b) in enumerate(zip(want, got)) if a != b), min(len(want), len(got)))
                raise Failure(f"{len(got)} bytes, want {len(want)}; they part at byte {at}:\n"
                              f"  want {want[at - 40:at + 80]!r}\n  got  {got[at - 40:at + 80]!r}")

    with suite.case("xterm-256color, --palette=vga: every colour is one of the cube's and grey ramp's"):
        output = pty_session(suite, folders[1], [], ["--palette=vga"], "xterm-256color")
        colours = [parameters for parameters in sgr_parameters(output)
                   if any(30 <= p <= 49 or 90 <= p <= 107 for p in parameters)]
        wrong = [parameters for parameters in colours if not colour_indices(parameters)]
        if wrong or not colours:
            raise Failure(f"{len(wrong)} of {len(colours)} colour settings are not the VGA's nearest of the 256,"
                          f" first {wrong[:1]}")

    with suite.case("direct colour: a colour is set only where it changes"):
        output = pty_session(suite, folders[1], ["env", "COLORTERM=truecolor"], [], "xterm-256color")
        needless = needless_colours(output)
        direct = sum(1 for parameters in sgr_parameters(output) if 2 in parameters)
        if needless or not direct:
            raise Failure(f"{len(needless)} of the SGR sequences set a colour already set, first "
                          f"{needless[:1]}; {direct} set a direct colour")
