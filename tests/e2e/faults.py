"""pel stopped from outside, in a pseudo-terminal of this script's own:
SIGTERM, SIGHUP and SIGINT at the file-name prompt, while loading (a FIFO
whose writer stalls) and while browsing end it at once, with the status of
the signal, no core dump, and the terminal's line settings as they were; the
terminal closing (a hang-up) ends it at once too. Ctrl-Z, Ctrl-C and Ctrl-\\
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

    def check(run, what_ends_it, want_status, settings_kept=True):
        status = run.wait(timeout=5)
        problems = []
        if status is None:
            problems.append(f"pel goes on after {what_ends_it}")
        elif status < 0:
            problems.append(f"pel was killed by signal {-status}")
        elif status != want_status:
            problems.append(f"exit status {status}, want {want_status}")
        if settings_kept and run.settings_now() != run.settings_before:
            problems.append("the terminal's line settings were not given back")
        cores = [name for name in os.listdir(folder) if name.startswith("core")]
        if cores:
            problems.append(f"core dumps: {cores}")
        if problems:
            raise Failure("\n".join(problems))

    phases = ["at the file-name prompt", "while loading", "while browsing"]
    for phase in phases:
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with suite.case(f"{signal.Signals(number).name} {phase}"):
                run, there = start(phase)
                try:
                    run.wait_for(there)
                    run.quiet()
                    run.process.send_signal(number)
                    check(run, signal.Signals(number).name, 128 + number)
                finally:
                    run.close()
        with suite.case(f"the terminal closes {phase}"):
            run, there = start(phase)
            try:
                run.wait_for(there)
                run.quiet()
                run.hang_up()
                check(run, "the hang-up", 128 + signal.SIGHUP, settings_kept=False)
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
