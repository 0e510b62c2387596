"""Terminals pel cannot show a screen on end it at once with exit status 1,
one line on standard error that says why and what to do, and the terminal
as it was: TERM unset, empty, or a name terminfo lacks; TERM=dumb, which
cannot place the cursor; a TERM holding control sequences, shown as text;
and no terminal at all. With no descriptor left (prlimit), pel names what
could not be opened and why: the terminal's description, the pipe that
tells of a new size, and the document, which the screen showed as not
found."""

import os
import subprocess

from harness import Failure, Suite
from harness.checks import wait_until
from harness.tmux import Pane

NOT_SET = "pel: TERM is not set; set it to a terminal type terminfo has, such as xterm-256color"


def unknown(shown):
    return f"pel: TERM={shown} is not in terminfo; set TERM to a type it has, such as xterm-256color"


with Suite() as suite:
    folder = suite.folder("types")
    (folder / "doc.txt").write_text("a line\n")
    cases = [
        ("TERM unset", ["env", "-u", "TERM"], "", NOT_SET),
        ("TERM empty", [], "", NOT_SET),
        ("an unknown TERM", [], "xterm-unknown", unknown("xterm-unknown")),
        ("a TERM of control sequences", [], "\x1b]2;title\x07\x1b[31mx", unknown("\\x1B]2;title\\x07\\x1B[31mx")),
        ("TERM=dumb", [], "dumb",
         "pel: the terminal (TERM=dumb) cannot place the cursor, which pel needs to show a screen"),
    ]
    cases = [(what, prefix, term, [message], ["doc.txt"], None) for what, prefix, term, message in cases]
    # Descriptors 0 to 2 are taken; the terminal takes the next.
    def descriptors(count):
        return ["prlimit", f"--nofile={count}", "--"]
    lacking = "could not be opened: Too many open files"
    cases += [
        ("no descriptor left for the terminal's description", descriptors(4), "tmux-256color",
         [f"pel: the description of the terminal (TERM=tmux-256color) {lacking}"], ["-L", "-"], folder / "doc.txt"),
        ("no descriptor left for the pipe that tells of a new size", descriptors(5), "tmux-256color",
         ["pel: the pipe that tells of the terminal's new size could not be made: Too many open files"],
         ["-L", "-"], folder / "doc.txt"),
        ("no descriptor left for the document", descriptors(6), "tmux-256color",
         ["File not found.", "pel: doc.txt: Too many open files"], ["doc.txt"], None),
    ]
    for what, prefix, term, messages, args, stdin in cases:
        with suite.case(what):
            pane = Pane(suite.tmux, [*prefix, str(suite.pel), *args], 100, 25, folder, term, stdin)
            if not wait_until(lambda: pane.status() is not None, 20):
                raise Failure(f"pel has not ended; the pane shows:\n{pane.capture().dump()}")
            problems = []
            if pane.status() != 1:
                problems.append(f"exit status {pane.status()}, want 1")
            if not pane.line_settings_kept():
                problems.append("the terminal's line settings changed")
            want = [part for m in messages for part in ([m[:100], m[100:]] if len(m) > 100 else [m])] + ["pel ended"]
            shown = wait_until(lambda: [pane.capture().text(r).rstrip() for r in range(len(want) + 1)]
                               == want + [""], 5)
            if not shown:
                problems.append(f"the pane should show {want}; it shows:\n{pane.capture().dump()}")
            title = pane.display("#{pane_title}")
            if title != "before pel":
                problems.append(f"the pane's title became {title!r}")
            if problems:
                raise Failure("\n".join(problems))

    with suite.case("no descriptor left for the settings file: the document shown, then the file named"):
        settings = suite.folder("types-settings")
        (settings / "doc.txt").write_text("a line\n")
        (settings / "pelset.up").write_text("7 112 112 15 112 112 0 0 0 0\n")
        pane = Pane(suite.tmux, [*descriptors(6), str(suite.pel), "-"], 100, 25, settings, "tmux-256color",
                    settings / "doc.txt")
        if not wait_until(lambda: "(STANDARD INPUT)" in pane.capture().text(0), 20):
            raise Failure(f"pel shows no document; the pane shows:\n{pane.capture().dump()}")
        suite.tmux.run("send-keys", "-t", pane.name, "Escape")
        want = [f"pel: pelset.up {lacking}", "pel ended"]
        if not wait_until(lambda: pane.status() is not None and [pane.capture().text(r).rstrip() for r in range(3)]
                          == want + [""], 20):
            raise Failure(f"status {pane.status()}, the pane should show {want}; it shows:\n{pane.capture().dump()}")
        if pane.status() != 1:
            raise Failure(f"exit status {pane.status()}, want 1")

    with suite.case("no terminal at all"):
        result = subprocess.run([str(suite.pel), "doc.txt"], cwd=folder, stdin=subprocess.DEVNULL,
                                capture_output=True, start_new_session=True, timeout=20,
                                env=dict(os.environ, TERM="xterm-256color"))
        wanted = (1, b"", b"pel: needs a terminal to show the document on\n")
        if (result.returncode, result.stdout, result.stderr) != wanted:
            raise Failure(f"status {result.returncode}, output {result.stdout!r}, errors {result.stderr!r}")
