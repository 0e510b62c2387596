"""Terminals pel cannot show a screen on end it at once with exit status 1,
one line on standard error that says why and what to do, and the terminal
as it was: TERM unset, empty, or a name terminfo lacks; TERM=dumb, which
cannot place the cursor; a TERM holding control sequences, shown as text;
and no terminal at all."""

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
    for what, prefix, term, message in cases:
        with suite.case(what):
            pane = Pane(suite.tmux, [*prefix, str(suite.pel), "doc.txt"], 100, 25, folder, term)
            if not wait_until(lambda: pane.status() is not None, 20):
                raise Failure(f"pel has not ended; the pane shows:\n{pane.capture().dump()}")
            problems = []
            if pane.status() != 1:
                problems.append(f"exit status {pane.status()}, want 1")
            if not pane.line_settings_kept():
                problems.append("the terminal's line settings changed")
            want = [message[:100], message[100:], "pel ended"] if len(message) > 100 else [message, "pel ended"]
            shown = wait_until(lambda: [pane.capture().text(r).rstrip() for r in range(len(want) + 1)]
                               == want + [""], 5)
            if not shown:
                problems.append(f"the pane should show {want}; it shows:\n{pane.capture().dump()}")
            title = pane.display("#{pane_title}")
            if title != "before pel":
                problems.append(f"the pane's title became {title!r}")
            if problems:
                raise Failure("\n".join(problems))

    with suite.case("no terminal at all"):
        result = subprocess.run([str(suite.pel), "doc.txt"], cwd=folder, stdin=subprocess.DEVNULL,
                                capture_output=True, start_new_session=True, timeout=20,
                                env=dict(os.environ, TERM="xterm-256color"))
        wanted = (1, b"", b"pel: needs a terminal to show the document on\n")
        if (result.returncode, result.stdout, result.stderr) != wanted:
            raise Failure(f"status {result.returncode}, output {result.stdout!r}, errors {result.stderr!r}")
