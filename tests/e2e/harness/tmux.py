"""The tmux runner: one private tmux server a scenario, pel started in a
pane through a runner script that notes the line settings before and after
and the exit status, keys sent by their tmux names, and the pane read back
as PC cells with `capture-pane -p -e`."""

import contextlib
import os
import shlex
import subprocess
import time

from harness.cells import ANSI, Screen, parse_capture
from harness.checks import Failure


_RUNNER = r"""
# Runs one command as a user's shell would: the line settings noted before
# and after, the exit status kept, and a line written when it has ended.
out=$1
work=${out%/*}
# Should the harness be killed outright, its tmux server and its work folder
# go with it.
harness=$(<"$work/harness-pid")
socket=${TMUX%%,*} server=${TMUX#*,} server=${server%%,*}
(
    while kill -0 "$harness"; do sleep 1; done
    if [[ -S $socket ]]; then
        rm -f "$socket"
        kill "$server"
    fi
    rm -rf "$work"
) >/dev/null 2>&1 </dev/null &
mapfile -d '' -t command <"$out/command"
export TERM=$(<"$out/term")
printf '\e]2;%s\e\\' "before pel"
stty -g >"$out/stty-before"
if [[ -e $out/stdin ]]; then
    "${command[@]}" <"$(<"$out/stdin")"
else
    "${command[@]}"
fi
echo $? >"$out/status.tmp"
stty -g >"$out/stty-after"
mv "$out/status.tmp" "$out/status"
echo "pel ended"
exec sleep 3600
"""

# The state of the pane that a program could leave changed.
PANE_STATE = ("#{pane_title}|#{alternate_on}|#{cursor_flag}|#{insert_flag}|#{keypad_cursor_flag}|#{keypad_flag}|"
              "#{mouse_any_flag}|#{mouse_button_flag}|#{mouse_standard_flag}|#{mouse_all_flag}|#{origin_flag}|"
              "#{wrap_flag}|#{scroll_region_upper}|#{scroll_region_lower}")


class Tmux:
    """One private tmux server for the whole scenario."""

    def __init__(self, work):
        self.socket = f"pel-e2e-{os.getpid()}"
        self.work = work
        self.count = 0
        self.env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        # Direct colour is announced only where a scenario asks for it.
        for name in ("TMUX", "COLORTERM"):
            self.env.pop(name, None)
        (work / "run.sh").write_text(_RUNNER)
        (work / "harness-pid").write_text(str(os.getpid()))

    def run(self, *args, check=True):
        result = subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args], env=self.env,
                                capture_output=True, timeout=30)
        if check and result.returncode != 0:
            raise Failure(f"tmux {' '.join(args)}: {result.stderr.decode(errors='replace').strip()}")
        return result.stdout

    def kill(self):
        """Ends the server and removes its socket, which tmux leaves behind."""
        if self.count:
            path = self.run("display-message", "-p", "#{socket_path}", check=False).decode().strip()
            subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.env, capture_output=True, timeout=30)
            if path:
                with contextlib.suppress(OSError):
                    os.unlink(path)


class Pane:
    """A program running in a tmux pane through the runner."""

    def __init__(self, tmux, argv, columns, rows, cwd, term, stdin=None, code_page=437, form=ANSI):
        tmux.count += 1
        self.code_page = code_page  # what pel shows the bytes as
        self.form = form  # the form pel's colours are to come in
        self.tmux = tmux
        self.name = f"s{tmux.count}"
        self.out = tmux.work / self.name
        self.out.mkdir()
        self.columns, self.rows = columns, rows
        (self.out / "command").write_bytes(b"".join(os.fsencode(a) + b"\0" for a in argv))
        (self.out / "term").write_text(term)
        if stdin is not None:
            (self.out / "stdin").write_text(str(stdin))
        command = f"bash --norc --noprofile {shlex.quote(str(tmux.work / 'run.sh'))} {shlex.quote(str(self.out))}"
        tmux.run("new-session", "-d", "-s", self.name, "-x", str(columns), "-y", str(rows), "-c", str(cwd), command)

    def display(self, formats):
        return self.tmux.run("display-message", "-p", "-t", self.name, formats).decode().rstrip("\n")

    def capture(self):
        size, cursor = self.display("#{pane_width} #{pane_height}|#{cursor_y} #{cursor_x} #{cursor_flag}").split("|")
        columns, rows = map(int, size.split())
        text = self.tmux.run("capture-pane", "-p", "-e", "-N", "-t", self.name).decode("utf-8", errors="replace")
        cells = parse_capture(text, columns, self.code_page, form=self.form)[:rows]
        cells += [[(32, None, None)] * columns for _ in range(rows - len(cells))]
        row, column, shown = map(int, cursor.split())
        return Screen(cells, (row, column, shown == 1), code_page=self.code_page)

    def send(self, *keys):
        """Keys by their tmux names, or "=" and text typed as it is. Esc is
        followed by a pause, so that it is not read as Alt with what follows."""
        for key in keys:
            if key.startswith("="):
                self.tmux.run("send-keys", "-t", self.name, "-l", key[1:])
            else:
                self.tmux.run("send-keys", "-t", self.name, key)
            if key == "Escape":
                time.sleep(0.1)

    def send_at_once(self, *keys):
        """Keys by their tmux names in one command, so that they reach pel
        together, as a held key or a paste sends them."""
        self.tmux.run("send-keys", "-t", self.name, *keys)

    def resize(self, columns, rows):
        self.tmux.run("resize-window", "-t", self.name, "-x", str(columns), "-y", str(rows))
        self.columns, self.rows = columns, rows

    def status(self):
        path = self.out / "status"
        return int(path.read_text()) if path.exists() else None

    def line_settings_kept(self):
        return (self.out / "stty-before").read_text() == (self.out / "stty-after").read_text()
