"""One session of pel in one terminal emulator: its document written, pel
started, each step sent and, once pel has taken it in, the screen held
against the headless machine's; then Esc and the checks of the end:
sanitizer reports, anything else on standard error than the closing notes
of the headless machine's session, the exit status (a death by a signal
among them), and hangs."""

import contextlib
import errno
import fcntl
import itertools
import os
import re
import shutil
import signal
import struct
import subprocess
import termios
import threading
import time
from pathlib import Path

from soaking.documents import selected
from soaking.looking import Expectation, hold
from soaking.plans import piece_command
from soaking.pyte_terminal import PyteTerminal
from soaking.tmux_terminal import TmuxTerminal


class Result:
    def __init__(self):
        self.checks = self.keys = self.bursts = self.resizes = self.prompt_bytes = self.pieces = 0
        self.broken = None  # the first broken screen: (step number, what differs)
        self.failure = None  # what else went wrong, as lines to print


# What pel writes on standard error when a name typed as raw bytes, which
# the headless machine cannot be told, opens no document.
NOT_OPENED = re.compile(r"pel: (no file name was given|.*: (No such file or directory|Is a directory|Is a terminal"
                        r"|File name too long|Permission denied|No such device or address|Not a directory))")


def process_state(pid):
    """The kernel's state letter of a process, None once it is gone."""
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None


def unread(tty):
    """How many bytes typed on the terminal wait to be read."""
    return struct.unpack("i", fcntl.ioctl(tty, termios.FIONREAD, b"\0\0\0\0"))[0]


def line_edited(tty):
    """Whether the terminal still edits what is typed a line at a time, as
    before pel has taken it."""
    return bool(termios.tcgetattr(tty)[3] & termios.ICANON)


def indented(lines, most=60):
    shown = ["      " + line for line in lines[:most]]
    return "\n".join(shown + (["      ..."] if len(lines) > most else []))


class Feeder:
    """The writer of a FIFO: it waits for a reader, writes the first `share`
    of `content`, stalls for `pause` seconds, writes the rest and closes it.
    A reader that goes away ends it."""

    def __init__(self, path, content, share, pause):
        self.path, self.content, self.pause = path, content, pause
        self.cut = int(len(content) * share)
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._write, daemon=True)
        self.thread.start()

    def _write(self):
        while not self.stopping.is_set():
            try:
                fd = os.open(self.path, os.O_WRONLY | os.O_NONBLOCK)
                break
            except OSError as error:
                if error.errno != errno.ENXIO:
                    return
                time.sleep(0.005)
        else:
            return
        try:
            os.set_blocking(fd, True)
            self._put(fd, self.content[:self.cut])
            if not self.stopping.wait(self.pause):
                self._put(fd, self.content[self.cut:])
        except OSError:
            pass
        finally:
            os.close(fd)

    def _put(self, fd, data):
        view = memoryview(data)
        while view and not self.stopping.is_set():
            view = view[os.write(fd, view[:65536]):]

    def join(self, seconds):
        self.thread.join(seconds)

    def stop(self):
        self.stopping.set()
        self.thread.join(5)


class SessionRun:
    """Runs sessions; `context` holds what every session shares: pel, the
    headless tool, the tmux server, the work folder and the deadline."""

    counter = itertools.count()

    def __init__(self, context, session, emulator, lines=None, steps=None, stop_at_break=False, timed=True):
        self.context = context
        self.session = session
        self.emulator = emulator
        self.lines = session["lines"] if lines is None else lines
        self.steps = session["steps"] if steps is None else steps
        self.stop_at_break = stop_at_break
        self.timed = timed  # a session of the run, which stops soon after its deadline
        self.result = Result()
        self.feeder = None  # the writer of the document's FIFO

    def run(self):
        out = self.context.work / f"{self.emulator}-{self.session['number']}-{next(self.counter)}"
        cwd = self.cwd = out / "folder"
        cwd.mkdir(parents=True)
        # A document that comes through a FIFO is, for the headless machine,
        # a file of the same name and bytes in a folder of its own.
        headless_cwd = cwd
        stream = self.session.get("stream")
        if self.session["lines"] is not None:
            content = b"".join(self.lines)
            if stream:
                os.mkfifo(cwd / "doc.txt")
                headless_cwd = out / "headless"
                headless_cwd.mkdir()
                self.feeder = Feeder(cwd / "doc.txt", content, *stream)
            start = self.session.get("start_lines")
            if start is not None:
                content = b"".join(self.lines[:start])
            (headless_cwd / "doc.txt").write_bytes(content)
        args = ([f"--codepage={self.session['code_page']}"] if self.session["code_page"] else []) + (
            self.session["options"]) + ([self.session["name"]] if self.session["name"] else [])
        argv = [str(self.context.pel), *args]
        # Keys typed ahead of a file are typed before pel starts.
        prefix = ["sh", "-c", 'sleep 0.5; exec "$0" "$@"'] if self.session.get("typed_ahead") and not stream else []
        expectation = self.expectation = Expectation(self.context.tool, self.session, args, headless_cwd)
        self.pieces = out / "pieces"  # the bytes of each piece of a growing document
        if self.session.get("start_lines") is not None:
            self.pieces.mkdir()
            expectation.start_bytes = (headless_cwd / "doc.txt").read_bytes()
            expectation.copies = out / "copies"
            expectation.copies.mkdir()
        if self.emulator == "tmux":
            terminal = TmuxTerminal(self.context.tmux, out, argv, self.session, cwd, prefix)
        else:
            terminal = PyteTerminal(out, argv, self.session, cwd, prefix)
        try:
            self.drive(terminal, expectation)
        finally:
            terminal.close()
            if self.feeder:
                self.feeder.stop()
            shutil.rmtree(out, ignore_errors=True)
        return self.result

    def bring_piece(self, piece):
        """Lines `first` to `last` of the growing document brought to pel's
        doc.txt as `how` says; gives the command that does the same to the
        headless machine's copy."""
        how, first, last = piece
        path = self.pieces / f"{len(list(self.pieces.iterdir()))}"
        path.write_bytes(b"".join(self.lines[first:last]))
        command = piece_command(piece, path)
        subprocess.run(["sh", "-c", command], cwd=self.cwd, check=True)
        self.result.pieces += 1
        return command

    def type_ahead(self, terminal, expectation):
        """The keys typed ahead: the burst that ends in a prompt's Esc, and
        once pel has read it, the rest; then the FIFO's writer is given the
        time to write the whole document, so that the screens are looked at
        once pel has read it (a notice may keep pel from reading it all)."""
        typed = self.session.get("typed_ahead")
        if not typed:
            return
        for burst in typed:
            terminal.send(burst)
            expectation.add(("keys", burst))
            self.result.keys += len(burst)
            # The terminal may write the keys a while after it was told to,
            # and until pel has taken the terminal they wait in a line not
            # yet ended, which counts as nothing to read: they are given
            # time to come, pel to take the terminal and then to read them.
            time.sleep(0.3)
            deadline = time.monotonic() + 10
            while (line_edited(terminal.tty) or unread(terminal.tty)) and time.monotonic() < deadline:
                time.sleep(0.005)
            time.sleep(0.05)
        if self.feeder:
            self.feeder.join(self.session["stream"][1] + 5)

    def settle(self, terminal, limit=20.0):
        """Waits until pel has read every byte typed and sleeps, twice in a
        row: it has taken in what it was sent. False when it is still busy
        after `limit`."""
        deadline = time.monotonic() + limit
        calm = 0
        while time.monotonic() < deadline:
            pid = terminal.pid
            state = process_state(pid) if pid else "R"
            if state is None or state == "Z" or terminal.status() is not None:
                return True
            calm = calm + 1 if state == "S" and unread(terminal.tty) == 0 else 0
            if calm == 2:
                return True
            time.sleep(0.005)
        return False

    def look(self, terminal, expectation, number):
        """Holds the screen against the headless machine's after step
        `number` (0: the start); False once pel has ended as it should."""
        want = expectation.want()
        if want.state.startswith("ended"):
            self.expected_status = int(want.state.split()[1])
            return False
        problems, got = hold(terminal, expectation, want)
        self.result.checks += 1
        if problems:
            shown = expectation.shown(want, got)
            self.result.broken = (number, problems + ["  the whole screen, want:", *shown.dump().splitlines(),
                                                      "  got:", *got.dump().splitlines()])
        return True

    def drive(self, terminal, expectation):
        self.expected_status = None  # known once the headless session is seen to end
        looking = not self.context.args.blind
        self.type_ahead(terminal, expectation)
        if not self.settle(terminal):
            return self.hung(terminal, "still busy 20 s after it started")
        if looking and not self.look(terminal, expectation, 0):
            return self.finish(terminal)
        for number, step in enumerate(self.steps, 1):
            if terminal.status() is not None:
                break  # pel has ended on its own: the checks of the end tell whether it should have
            if self.timed and self.context.past_deadline():
                return None
            kind, what = step
            command = None
            if kind == "keys":
                terminal.send(what)
                self.result.keys += len(what)
                self.result.bursts += 1
            elif kind == "bytes":
                terminal.send_bytes(what)
                self.result.prompt_bytes += len(what)
            elif kind == "piece":
                command = self.bring_piece(what)
            else:
                terminal.resize(*what)
                self.result.resizes += 1
            if not self.settle(terminal):
                return self.hung(terminal, f"still busy 20 s after step {number}")
            looking = looking and expectation.told(step) and self.result.broken is None
            if looking:
                expectation.add(step, command)
                if not self.look(terminal, expectation, number):
                    return self.finish(terminal)
                if self.result.broken and self.stop_at_break:
                    return None
        if looking and terminal.status() is not None:
            self.result.failure = [f"pel ended after the steps, with status {terminal.status()};"
                                   " the headless machine's session goes on"]
            return None
        return self.end(terminal)

    def end(self, terminal):
        """Esc (with the burst of signal keys after it at once); then, while
        pel is still there, a number and Enter for a prompt (which Esc only
        clears) and Esc again, for the notice that may follow and pel."""
        ending = self.session["ending"]
        terminal.send(["Escape"])
        if ending:
            terminal.send([ending] * self.session["ending_count"])
        self.result.keys += 1 + (self.session["ending_count"] if ending else 0)
        for _ in range(6):
            if self.wait_for_status(terminal, 3):
                return self.finish(terminal)
            terminal.send(["=1", "Enter"])
            time.sleep(0.2)
            terminal.send(["Escape"])
            time.sleep(0.2)
            terminal.send(["Escape"])
            self.result.keys += 4
        if self.wait_for_status(terminal, 3):
            return self.finish(terminal)
        return self.hung(terminal, "not gone after Esc")

    @staticmethod
    def wait_for_status(terminal, seconds):
        deadline = time.monotonic() + seconds
        while terminal.status() is None:
            if time.monotonic() > deadline:
                return False
            time.sleep(0.02)
        return True

    def hung(self, terminal, what):
        """A hang, with the screen and, from the sanitizer, where pel was:
        SIGABRT makes it print its stack."""
        found = [f"hang: {what}; the terminal shows:", indented(terminal.shown_text().splitlines())]
        pid = terminal.pid
        if pid:
            with contextlib.suppress(OSError):
                os.kill(pid, signal.SIGABRT)
            if not self.wait_for_status(terminal, 5):
                with contextlib.suppress(OSError):
                    os.kill(pid, signal.SIGKILL)
            found += ["    pel was at:", indented(terminal.standard_error().splitlines())]
        self.result.failure = found

    def finish(self, terminal):
        """The checks of the end, once pel has ended."""
        if not self.wait_for_status(terminal, 20):
            return self.hung(terminal, "not gone after it should have ended")
        report = terminal.standard_error()
        status = terminal.status()
        problems = []
        # The name typed at the prompt, when pel asks for one; raw bytes
        # there may open nothing, for a reason of their own.
        name_kind, name_keys = self.steps[0] if self.session["name"] is None and self.steps else ("keys", [])
        notes, closing_status = self.expectation.closing(name_keys if name_kind == "keys" else [])
        allowed = {closing_status} if name_kind == "keys" else {0, 1}
        expected = {self.expected_status} if self.expected_status is not None else allowed
        if "Sanitizer" in report or "runtime error" in report:
            problems.append("sanitizer report")
        elif any(line.strip() and line not in notes and not (name_kind == "bytes" and NOT_OPENED.fullmatch(line))
                 for line in report.splitlines()):
            problems.append("wrote to standard error")
        if status > 128 and status - 128 in signal.valid_signals():
            problems.append(f"ended by {signal.Signals(status - 128).name} (status {status})")
        elif status not in expected:
            problems.append(f"exit status {status}, not {' or '.join(map(str, sorted(expected)))}")
        if problems:
            self.result.failure = [", ".join(problems)] + ([indented(report.splitlines())] if report.strip() else [])
        return None


def run_session(context, session, emulator, selection=None, steps=None, stop_at_break=False, timed=True):
    """A session, on the `selection` of its document's lines and with
    `steps` when given; `stop_at_break` ends it at its first broken screen."""
    lines = selected(session["lines"], selection) if selection is not None and session["lines"] else None
    return SessionRun(context, session, emulator, lines, steps, stop_at_break, timed).run()
