"""The terminal given away and taken back, looked at from outside with
`stty -F` and tmux's record of the pane. Standard input closed (and
standard output too): "-" is a document that cannot be read, the one line
"File not found." is left with the line on standard error that says why,
the status is 1, and the terminal is as it was. Stopped
(SIGSTOP), then set cooked and written on by someone else, and continued:
pel takes raw mode, the keypad and the alternate screen again at once,
draws the whole screen anew, and the keys work; Ctrl-Z stays a key that
does nothing."""

import os
import signal
import subprocess
import time

from harness import Failure, Suite
from harness.checks import wait_until


def tty_modes(tty):
    """The settings of the terminal that raw mode turns off, as stty names
    them: "icanon" or "-icanon" and so on."""
    words = subprocess.run(["stty", "-F", tty, "-a"], capture_output=True, text=True, check=True).stdout.split()
    return {w for w in words if w.lstrip("-") in ("icanon", "echo", "isig", "icrnl", "ixon")}


def pel_pid(session):
    runner = session.pane.display("#{pane_pid}")
    children = subprocess.run(["pgrep", "-P", runner], capture_output=True, text=True).stdout.split()
    found = [c for c in children if open(f"/proc/{c}/comm").read().strip() == "pel"]
    if len(found) != 1:
        raise Failure(f"the pane runs {found!r}, not pel alone")
    return int(found[0])


with Suite() as suite:
    folder = suite.folder("give-back")
    (folder / "doc.txt").write_text("".join(f"line {k} of the document\n" for k in range(1, 200)))

    for what, redirections in [("standard input closed", "<&-"), ("standard input and output closed", "<&- >&-")]:
        with suite.case(f"pel - with {what}: File not found., the terminal as it was"):
            session = suite.session(["-"], cwd=folder, prefix=["bash", "-c", f'exec "$@" {redirections}', "bash"])
            pane = session.pane
            if not wait_until(lambda: pane.status() is not None, 20):
                raise Failure(f"pel has not ended; the pane shows:\n{pane.capture().dump()}")
            problems = []
            if pane.status() != 1:
                problems.append(f"exit status {pane.status()}")
            if not pane.line_settings_kept():
                problems.append("the line settings changed")
            shown = ["File not found.", "pel: standard input: Bad file descriptor", "pel ended"]
            if not wait_until(lambda: session._lines_shown(3) == shown, 5):
                problems.append(f"the pane shows:\n{pane.capture().dump()}")
            if pane.display("#{alternate_on}|#{cursor_flag}|#{keypad_cursor_flag}") != "0|1|0":
                problems.append("the alternate screen, the hidden cursor or the keypad mode was left")
            if problems:
                raise Failure("\n".join(problems))

    session = suite.session(["doc.txt"], cwd=folder)
    tty = session.pane.display("#{pane_tty}")
    with suite.case("the first page, in raw mode"):
        session.expect("the first page")
        if tty_modes(tty) != {"-icanon", "-echo", "-isig", "-icrnl", "-ixon"}:
            raise Failure(f"the terminal's modes: {sorted(tty_modes(tty))}")
    with suite.case("Ctrl-Z is a key that does nothing"):
        session.press("C-z", "Down")
        session.expect("Ctrl-Z and Down")
    pid = pel_pid(session)
    with suite.case("stopped, set cooked and written on, then continued: everything taken again"):
        os.kill(pid, signal.SIGSTOP)
        wait_until(lambda: open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()[0] == "T", 5)
        subprocess.run(["stty", "-F", tty, "sane"], check=True)
        with open(tty, "w") as terminal:
            terminal.write("\x1b[?1049l\x1b[?1l\x1b>\x1b[?25hsomeone else's text\r\n" * 3)
        time.sleep(0.2)
        if "icanon" not in tty_modes(tty) or session.pane.display("#{alternate_on}") != "0":
            raise Failure("the terminal was not given away meanwhile")
        os.kill(pid, signal.SIGCONT)
        session.expect("the screen after the continue")
        problems = []
        if tty_modes(tty) != {"-icanon", "-echo", "-isig", "-icrnl", "-ixon"}:
            problems.append(f"the terminal's modes: {sorted(tty_modes(tty))}")
        state = session.pane.display("#{alternate_on}|#{keypad_cursor_flag}")
        if state != "1|1":
            problems.append(f"alternate screen and keypad mode {state!r}, want '1|1'")
        if problems:
            raise Failure("\n".join(problems))
    for what, keys in [("Down", ["Down"]), ("PgDn", ["NPage"]), ("F1", ["F1"])]:
        with suite.case(f"the keys work at once: {what}"):
            session.press(*keys)
            session.expect(what)
    # What was written on the normal screen meanwhile stays there.
    with suite.case("Esc: the terminal as it was"):
        session.press("Escape")
        pane = session.pane
        if not wait_until(lambda: pane.status() is not None, 20):
            raise Failure(f"pel has not ended; the pane shows:\n{pane.capture().dump()}")
        state = pane.display("#{alternate_on}|#{cursor_flag}|#{keypad_cursor_flag}")
        if pane.status() != 0 or not pane.line_settings_kept() or state != "0|1|0":
            raise Failure(f"status {pane.status()}, line settings kept: {pane.line_settings_kept()}, alternate"
                          f" screen, cursor and keypad {state!r}")
