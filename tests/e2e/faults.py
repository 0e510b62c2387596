"""pel stopped from outside, in a pseudo-terminal of this script's own:
every signal whose default ends a program (SIGTERM, SIGHUP, SIGINT and the
rest) at the file-name prompt, while loading (a FIFO whose writer stalls)
and while browsing ends it at once, killed by that signal, with no core
dump, the terminal's line settings as they were, and the normal screen and
a visible cursor back; the terminal closing (a hang-up) ends it at once too,
as SIGHUP would. Ctrl-Z, Ctrl-C and Ctrl-\\
typed in a burst the moment Esc has been read, while pel leaves and the
terminal's signal keys work again, change nothing: pel ends with status 0
and the line settings given back. The moment is short, so each key is tried
many times; a sanitizer build, which leaves slower, finds it surest."""

import fcntl
import os
import signal
import struct
import termios
import time
from pathlib import Path

from harness import Failure, PtyRun, Suite
from harness.checks import wait_until

with Suite() as suite:
    folder = suite.folder("faults")
    (folder / "doc.txt").write_text("".join(f"line {k}\n" for k in range(1, 200)))

    def start(phase):
        """pel in the phase, and what it writes once it is there."""
        if phase == "at the file-name prompt":
            return PtyRun([str(suite.pel)], folder), b"Enter file name"
        if phase == "while loading":
            path = folder / f"stalled-{len(os.listdir(folder))}.fifo"
            os.mkfifo(path)
            writer = os.open(path, os.O_RDWR)
            os.write(writer, b"".join(b"line %d\n" % k for k in range(1, 40)))
            suite.cleanups.append(lambda: os.close(writer))
            return PtyRun([str(suite.pel), path.name], folder), b" bytes of "
        return PtyRun([str(suite.pel), "doc.txt"], folder), b"F1: Hel"

    ENDING_SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGPIPE, signal.SIGALRM,
                      signal.SIGUSR1, signal.SIGUSR2, signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU, signal.SIGXFSZ]

    def describe(status):
        return "still running" if status is None else f"killed by signal {-status}" if status < 0 \
            else f"exit status {status}"

    def check(run, what_ends_it, want_status, settings_kept=True, screen_kept=False):
        """`want_status` as subprocess gives it: negative for a signal;
        `screen_kept`: the normal screen and the cursor must be back."""
        status = run.wait(timeout=5)
        problems = []
        if status is None:
            problems.append(f"pel goes on after {what_ends_it}")
        elif status != want_status:
            problems.append(f"{describe(status)}, want {describe(want_status)}")
        if settings_kept and run.settings_now() != run.settings_before:
            problems.append("the terminal's line settings were not given back")
        if screen_kept:
            run.quiet(period=0.1, timeout=2)
            output = run.output()
            if (output.rfind(b"\x1b[?1049h") > output.rfind(b"\x1b[?1049l") or
                    output.rfind(b"\x1b[?25l") > output.rfind(b"\x1b[?25h")):
                problems.append("the alternate screen or the hidden cursor was left")
        cores = [name for name in os.listdir(folder) if name.startswith("core")]
        if cores:
            problems.append(f"core dumps: {cores}")
        if problems:
            raise Failure("\n".join(problems))

    phases = ["at the file-name prompt", "while loading", "while browsing"]
    for phase in phases:
        for number in ENDING_SIGNALS:
            with suite.case(f"{signal.Signals(number).name} {phase}"):
                run, there = start(phase)
                try:
                    run.wait_for(there)
                    run.quiet()
                    run.process.send_signal(number)
                    check(run, signal.Signals(number).name, -number, screen_kept=True)
                finally:
                    run.close()
        with suite.case(f"the terminal closes {phase}"):
            run, there = start(phase)
            try:
                run.wait_for(there)
                run.quiet()
                run.hang_up()
                check(run, "the hang-up", -signal.SIGHUP, settings_kept=False)
            finally:
                run.close()

    def unread(run):
        """How many typed bytes wait for pel to read them."""
        return struct.unpack("i", fcntl.ioctl(run.slave, termios.FIONREAD, b"\0\0\0\0"))[0]

    def leave_with_burst(run, key):
        """Esc, and from just after pel has read it, the key over and over
        until pel has gone. A key that comes before pel has seen that
        nothing came with the Esc makes the two Alt and that key, which pel
        takes as a key like any other: once pel has read all, Esc is typed
        again."""
        for _ in range(10):
            wait_until(lambda: unread(run) == 0, 5, interval=0.001)
            os.write(run.master, b"\x1b")
            wait_until(lambda: unread(run) == 0, 5, interval=0)
            time.sleep(0.002)
            for _ in range(2000):
                if run.process.poll() is not None:
                    return
                os.write(run.master, key)
                time.sleep(0.0001)
            stopped = Path(f"/proc/{run.process.pid}/stat").read_text().rsplit(")", 1)[1].split()[0] == "T"
            if stopped:
                raise Failure("pel was stopped")

    for name, key in [("Ctrl-Z", b"\x1a"), ("Ctrl-C", b"\x03"), ("Ctrl-\\", b"\x1c")]:
        with suite.case(f"{name} typed in a burst while pel leaves on Esc"):
            for attempt in range(12):
                run, there = start("while browsing")
                try:
                    run.wait_for(there)
                    run.quiet(period=0.1)
                    leave_with_burst(run, key)
                    check(run, f"Esc and {name}", 0)
                except Failure as failure:
                    raise Failure(f"attempt {attempt + 1}: {failure}") from None
                finally:
                    run.close()
