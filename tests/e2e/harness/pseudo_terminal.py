"""The pty runner: pel in a pseudo-terminal of the scenario's own, for what
tmux would hide: every byte pel writes, and the line settings it leaves."""

import fcntl
import os
import select
import struct
import subprocess
import termios
import threading
import time

from harness.checks import Failure, wait_until


def set_window_size(fd, columns, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


class PtyRun:
    """pel with a new pseudo-terminal as its controlling terminal."""

    def __init__(self, argv, cwd, term="xterm-256color", columns=80, rows=25, locale="C.UTF-8"):
        self.master, self.slave = os.openpty()
        set_window_size(self.slave, columns, rows)
        self.settings_before = termios.tcgetattr(self.slave)
        env = dict(os.environ, TERM=term, LANG=locale, LC_ALL=locale)
        env.pop("COLORTERM", None)  # direct colour only where a scenario asks for it
        # setsid makes the terminal on its standard input the controlling one.
        self.process = subprocess.Popen(["setsid", "-c", *argv], cwd=cwd, env=env, stdin=self.slave, stdout=self.slave,
                                        stderr=self.slave)
        self.data = bytearray()
        self.lock = threading.Lock()
        self.reading = True
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while self.reading:
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if not ready:
                continue
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.data += chunk

    def output(self):
        with self.lock:
            return bytes(self.data)

    def wait_for(self, needle, timeout=20):
        if not wait_until(lambda: needle in self.output(), timeout):
            raise Failure(f"pel never wrote {needle!r}; it wrote {self.output()[-400:]!r}")

    def quiet(self, period=0.3, timeout=20):
        """Waits until pel has written nothing for `period` seconds."""
        last = [len(self.output()), time.monotonic()]

        def still():
            now = len(self.output())
            if now != last[0]:
                last[:] = [now, time.monotonic()]
            return time.monotonic() - last[1] >= period
        wait_until(still, timeout)

    def type(self, data):
        """Typed bytes, and a pause longer than an Esc key's wait for more."""
        os.write(self.master, data)
        time.sleep(0.05)

    def wait(self, timeout=10):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def settings_now(self):
        return termios.tcgetattr(self.slave)

    def hang_up(self):
        """The terminal closes, as when its window is closed."""
        self.reading = False
        self.reader.join()
        os.close(self.master)
        self.master = None

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.reading = False
        self.reader.join()
        for fd in (self.master, self.slave):
            if fd is not None:
                os.close(fd)
        self.master = self.slave = None
