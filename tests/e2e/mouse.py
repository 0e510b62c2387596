"""pel --mouse: the terminal's mouse reports (the SGR form) are on while pel
runs and off whenever it ends, and each report gives the screen its keys
give. In tmux, reports written to the pane's input (the wheel, with and
without Shift, clicks on the legend, the help panel and the range field,
buttons and releases that stand for nothing) are held against the headless
machine's screen for the keys they stand for. In a pseudo-terminal of this
script's own (xterm-256color, whose description has the mouse mode XM):
without --mouse a session writes what it writes with --mouse less the two
mode switches, and no mouse mode at all; with it (from the command line or
PEL_OPTIONS) the mode is switched off after it was last switched on however
pel ends: Esc, "File not found.", every signal whose default ends a
program; after a stop it is switched on again with the other modes."""

import signal

from harness import Failure, PtyRun, Suite
from harness.checks import wait_until

XM_ON, XM_OFF = b"\x1b[?1006;1000h", b"\x1b[?1006;1000l"
MOUSE_STATE = "#{mouse_standard_flag}#{mouse_sgr_flag}"


def report(button, column, row, press=True):
    """A mouse report as the terminal sends it; column and row from 1."""
    return b"\x1b[<%d;%d;%d%c" % (button, column, row, ord("M") if press else ord("m"))


with Suite() as suite:
    folder = suite.folder("mouse")
    (folder / "doc.txt").write_text("".join(f"line {k}\n" for k in range(1, 301)))

    def send_reports(session, reports, keys):
        """Reports written to the pane's input, standing for `keys`."""
        data = b"".join(reports)
        session.pane.tmux.run("send-keys", "-t", session.pane.name, "-H", *(f"{byte:02x}" for byte in data))
        session.keys += keys

    with suite.case("without --mouse the pane's mouse stays off"):
        session = suite.session(["doc.txt"], cwd=folder)
        session.expect("the first page")
        if session.pane.display(MOUSE_STATE) != "00":
            raise Failure(f"the mouse is on: {session.pane.display(MOUSE_STATE)}")
        session.press("Escape")
        session.expect_end("Esc")

    # The legend at 80 columns: " Esc: exit   Home  End  PgUp  PgDn   Cursor arrows ... F1: Help".
    steps = [
        ("a notch of the wheel down is three lines", [report(65, 10, 5)], ["Down"] * 3),
        ("two notches up and one down", [report(64, 10, 5), report(64, 10, 5), report(65, 3, 3)], ["Up"] * 6
         + ["Down"] * 3),
        ("a notch with Shift is one line", [report(69, 10, 5)], ["Down"]),
        ("a click on PgDn, pressed and let go", [report(0, 32, 25), report(0, 32, 25, press=False)], ["NPage"]),
        ("the right and the middle button, and a click on the text, stand for nothing",
         [report(2, 32, 25), report(1, 20, 25), report(0, 3, 10), report(0, 3, 10, press=False)], []),
        ("a click on F1: Help", [report(0, 78, 25)], ["F1"]),
        ("F10 on the help panel", [report(0, 13, 18)], ["F10"]),
        ("a click on the range of lines is F5", [report(0, 62, 1)], ["F5"]),
    ]
    # The pane's own terminal type names a mouse key but has no mouse mode
    # in its description: pel switches on xterm's.
    with suite.case("the mouse is on while pel runs"):
        session = suite.session(["--mouse", "doc.txt"], cwd=folder)
        session.expect("the first page")
        if not wait_until(lambda: session.pane.display(MOUSE_STATE) == "11", 5):
            raise Failure(f"the pane's mouse flags are {session.pane.display(MOUSE_STATE)}")
    for what, reports, keys in steps:
        with suite.case(what):
            send_reports(session, reports, keys)
            session.expect(what)
    with suite.case("the number typed at F5, then a click on Esc: exit ends pel, the mouse off"):
        session.press("=150", "Enter")
        session.expect("line 150")
        send_reports(session, [report(0, 7, 25)], ["Escape"])
        session.expect_end("a click on exit")

    with suite.case("File not found. with --mouse: the mouse off"):
        session = suite.session(["--mouse", "nothing.txt"], cwd=folder)
        session.expect_end("File not found.")

    def run_and_leave(argv, keys):
        run = PtyRun(argv, folder)
        try:
            run.wait_for(b"F1: Hel")
            run.quiet()
            for key in keys:
                run.type(key)
                run.quiet(period=0.2)
            run.type(b"\x1b")
            if run.wait() != 0:
                raise Failure("pel did not end with status 0")
            return run.output()
        finally:
            run.close()

    with suite.case("without --mouse the bytes are those with it, less the mouse's two switches"):
        keys = [b"\x1b[6~", b"\x1bOP", b"\x1b[B", b"\x1bOQ", b"line 9\r"]
        without = run_and_leave([str(suite.pel), "doc.txt"], keys)
        with_it = run_and_leave([str(suite.pel), "--mouse", "doc.txt"], keys)
        if b"\x1b[?1000" in without or b"\x1b[?1006" in without:
            raise Failure("without --mouse a mouse mode was written")
        if with_it.count(XM_ON) != 1 or with_it.count(XM_OFF) != 1:
            raise Failure(f"with --mouse the mouse was switched on {with_it.count(XM_ON)} and off"
                          f" {with_it.count(XM_OFF)} times")
        if with_it.replace(XM_ON, b"").replace(XM_OFF, b"") != without:
            raise Failure("the two sessions differ beyond the mouse's switches")

    def mouse_left_off(run, what):
        output = run.output()
        if output.rfind(XM_ON) < 0:
            raise Failure(f"{what}: the mouse was never switched on")
        if output.rfind(XM_OFF) < output.rfind(XM_ON):
            raise Failure(f"{what}: the mouse was left on")

    ENDING_SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGPIPE, signal.SIGALRM,
                      signal.SIGUSR1, signal.SIGUSR2, signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU, signal.SIGXFSZ]
    for number in ENDING_SIGNALS:
        with suite.case(f"{signal.Signals(number).name}: the mouse off"):
            run = PtyRun([str(suite.pel), "--mouse", "doc.txt"], folder)
            try:
                run.wait_for(b"F1: Hel")
                run.quiet()
                run.process.send_signal(number)
                if run.wait(timeout=5) != -number:
                    raise Failure("pel was not ended by the signal")
                run.quiet(period=0.1, timeout=2)
                mouse_left_off(run, signal.Signals(number).name)
            finally:
                run.close()

    with suite.case("PEL_OPTIONS=--mouse switches the mouse on, and a hang-up still ends pel"):
        run = PtyRun(["env", "PEL_OPTIONS=--mouse", str(suite.pel), "doc.txt"], folder)
        try:
            run.wait_for(b"F1: Hel")
            run.quiet()
            output = run.output()
            run.hang_up()
            if run.wait(timeout=5) != -signal.SIGHUP:
                raise Failure("pel did not end on the hang-up")
            if XM_ON not in output:
                raise Failure("PEL_OPTIONS=--mouse did not switch the mouse on")
        finally:
            run.close()

    with suite.case("SIGSTOP and SIGCONT: the mouse on again with the other modes, and off at Esc"):
        run = PtyRun([str(suite.pel), "--mouse", "doc.txt"], folder)
        try:
            run.wait_for(b"F1: Hel")
            run.quiet()
            before = len(run.output())
            run.process.send_signal(signal.SIGSTOP)
            run.process.send_signal(signal.SIGCONT)
            run.wait_for(b"F1: Hel")
            run.quiet()
            if XM_ON not in run.output()[before:]:
                raise Failure("the mouse is not switched on again when pel goes on")
            run.type(b"\x1b")
            if run.wait() != 0:
                raise Failure("pel did not end with status 0 on Esc")
            mouse_left_off(run, "Esc after SIGCONT")
        finally:
            run.close()
