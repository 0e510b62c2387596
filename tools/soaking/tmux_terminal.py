"""pel in a pane of a private tmux server, one server for the whole soak,
read back with `capture-pane -e` as the end-to-end harness reads it."""

import contextlib
import os
import re
import shlex
import subprocess
from pathlib import Path

from harness.cells import Screen, parse_capture
from soaking.looking import ERASED

# Runs pel in the pane as a shell would, keeping what it writes to
# standard error and its exit status; no core dump is left behind. The
# runner itself ignores the terminal's signal keys, which may still come
# once pel has gone; pel starts with them as they would be.
RUNNER = r"""
out=$1; shift
ulimit -c 0
export TERM=$(<"$out/term") LANG=$(<"$out/locale") LC_ALL=$(<"$out/locale")
trap '' INT QUIT TSTP
(trap - INT QUIT TSTP; exec "$@" 2>"$out/stderr")
echo $? >"$out/status.tmp" && mv "$out/status.tmp" "$out/status"
exec sleep 3600
"""


class TmuxServer:
    """A private tmux server, killed at the end."""

    def __init__(self, work):
        self.socket = f"pel-soak-{os.getpid()}"
        self.env = dict(os.environ)
        # pel's colours are read back as the sixteen ANSI ones: direct
        # colour is not announced.
        for name in ("TMUX", "COLORTERM"):
            self.env.pop(name, None)
        self.runner = work / "run.sh"
        self.runner.write_text(RUNNER)
        # The server would end with its last session, between two of them;
        # it ends with the soak, should the soak be killed outright.
        keeper = f"while kill -0 {os.getpid()}; do sleep 1; done 2>/dev/null; tmux -L {self.socket} kill-server"
        self.run("new-session", "-d", "-s", "keeper", keeper)

    def run(self, *args, check=True):
        result = subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args], env=self.env,
                                capture_output=True, timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args[:3])}: {result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode(errors="replace")

    def kill(self):
        """Ends the server and removes its socket, which tmux leaves behind."""
        path = self.run("display-message", "-p", "#{socket_path}", check=False).strip()
        self.run("kill-server", check=False)
        if path:
            with contextlib.suppress(OSError):
                os.unlink(path)


class TmuxTerminal:
    """pel (`argv`) in a pane; `prefix` is a command that starts it in its
    turn, as its own process (after a wait, say)."""

    name = "tmux"
    # tmux takes in pel's bytes in its own time.
    steady = 0.15

    def __init__(self, server, out, argv, session, cwd, prefix=()):
        self.server = server
        self.out = out
        self.pane = out.name
        self.pel = Path(argv[0])
        (out / "term").write_text(session["term"])
        (out / "locale").write_text(session["locale"])
        columns, rows = session["size"]
        command = " ".join(shlex.quote(a) for a in ["bash", "--norc", "--noprofile", str(server.runner), str(out),
                                                      *prefix, *argv])
        server.run("new-session", "-d", "-s", self.pane, "-x", str(columns), "-y", str(rows), "-c", str(cwd), command)
        path = server.run("display-message", "-p", "-t", self.pane, "#{pane_tty}").strip()
        self.tty = os.open(path, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        self._pid = None

    @property
    def pid(self):
        """pel's process, the runner's child; None until it has started."""
        if self._pid is None:
            shell = self.server.run("display-message", "-p", "-t", self.pane, "#{pane_pid}", check=False).strip()
            with contextlib.suppress(OSError):
                for child in Path(f"/proc/{shell}/task/{shell}/children").read_text().split():
                    if Path(f"/proc/{child}/exe").resolve() == self.pel:
                        self._pid = int(child)
        return self._pid

    def output_size(self):
        return None  # tmux keeps pel's bytes to itself

    def send(self, items):
        """Key names in one command, so that they reach pel together, as a
        held key or a paste sends them; text as it is."""
        names = []
        for item in [*items, None]:
            if (item is None or item.startswith("=")) and names:
                self.server.run("send-keys", "-t", self.pane, *names)
                names = []
            if item is None:
                break
            # tmux takes a ";" that ends a word for the end of its command.
            if item.startswith("="):
                text = item[1:-1] + "\\;" if item.endswith(";") else item[1:]
                self.server.run("send-keys", "-t", self.pane, "-l", "--", text)
            else:
                names.append(item)

    def send_bytes(self, data):
        self.server.run("send-keys", "-t", self.pane, "-H", *(f"{b:02x}" for b in data))

    def resize(self, columns, rows):
        self.server.run("resize-window", "-t", self.pane, "-x", str(columns), "-y", str(rows))

    def screen(self, code_page, colours=True):
        size, cursor = self.server.run("display-message", "-p", "-t", self.pane,
                                       "#{pane_width} #{pane_height}|#{cursor_y} #{cursor_x} #{cursor_flag}"
                                       ).strip().split("|")
        columns, rows = map(int, size.split())
        text = self.server.run("capture-pane", "-p", "-e", "-N", "-t", self.pane)
        lines = text.split("\n")[:rows]
        cells = parse_capture(text, columns, code_page, colours)[:rows]
        cells += [[(32, None, None)] * columns for _ in range(rows - len(cells))]
        lines += [""] * (rows - len(lines))
        for row, line in zip(cells, lines):
            for c in range(len(re.sub(r"\x1b\[[0-9;:]*m|\x1b[^\[]", "", line)), columns):
                row[c] = (32, None, ERASED)
        row, column, shown = map(int, cursor.split())
        # A cursor past the last column waits there to wrap, shown on it.
        return Screen(cells, (row, min(column, columns - 1), shown == 1), code_page=code_page)

    def status(self):
        path = self.out / "status"
        return int(path.read_text()) if path.exists() else None

    def standard_error(self):
        path = self.out / "stderr"
        return path.read_text(errors="replace") if path.exists() else ""

    def shown_text(self):
        return self.server.run("capture-pane", "-p", "-t", self.pane, check=False).rstrip()

    def close(self):
        os.close(self.tty)
        self.server.run("kill-session", "-t", self.pane, check=False)
