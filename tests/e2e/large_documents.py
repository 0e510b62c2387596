"""pel -L, documents of any length. On documents of at most 16000 lines the
headless machine draws the same screens with -L as without, for the
documents of the other scenarios and more; then, in tmux, each screen held
against the headless machine's: 16001 lines with no notice and no word on
standard error, the title row at 99999 and 100000 lines on 80 and 132
columns, F5 to the last line and past it, 2^24 + 5 lines, one line of
200 MB, 64 MiB whose second half is counted ahead (and Esc during its
count), 300 MB through a pipe, and Esc while an endless pipe is counted;
an endless pipe under an address-space limit stops at the bound of what
it may keep in memory, with the notice, its lines whole, and a line on
standard error as pel ends."""

import os
import shutil
import subprocess
from pathlib import Path

from harness import Failure, Suite
from harness.checks import wait_until
from harness.headless import headless_screen

SOURCE = Path(__file__).resolve().parents[2]

with Suite() as suite:
    folder = suite.folder("large")
    documents = {
        "sample.txt": (SOURCE / "samples" / "sample.txt").read_bytes(),
        "empty.txt": b"",
        "controls.txt": bytes(range(32)) * 50,
        "mixed.txt": b"".join(b"\tline %d\x01 with\ta tab, CR LF\r\n%s\rlone CR\x7f\n" % (k, b"w" * (k % 300))
                              for k in range(2000)),
        "lines16000.txt": "".join(f"line {k}\n" for k in range(1, 16001)).encode(),
        "no_last_lf.txt": b"first\nsecond\n" + b"x" * 500,
        "pel.bin": Path(suite.pel).read_bytes()[:400000],
    }
    for name, content in documents.items():
        (folder / name).write_bytes(content)
    keys_to_try = [[], ["End"], ["NPage", "NPage", "Up"], ["Right"], ["End", "Down", "PPage"],
                   ["F2", "=line", "Enter", "F3", "F3"], ["F2", "=tab", "Enter", "Right"], ["F5", "=1500", "Enter"],
                   ["F5", "=99999", "Enter"], ["F2", "=\u00ff", "Enter"]]
    for name in documents:
        for keys in keys_to_try:
            for columns, rows in ((80, 25), (132, 50)):
                with suite.case(f"{name}, {' '.join(keys) or 'no keys'}, {columns}x{rows}: -L draws as without"):
                    plain = headless_screen(suite.tool, columns, rows, keys, [name], folder)
                    large = headless_screen(suite.tool, columns, rows, keys, ["-L", name], folder)
                    if plain.cells != large.cells or plain.cursor != large.cursor or plain.state != large.state:
                        raise Failure(f"without -L:\n{plain.dump()}\nwith -L:\n{large.dump()}")

    def numbered(count):
        return "".join(f"line {k}\n" for k in range(1, count + 1))

    for count in (16001, 99999, 100000):
        (folder / f"lines{count}.txt").write_text(numbered(count))
    many = folder / "many.txt"
    with open(many, "wb") as f:
        f.write(b"\n" * ((1 << 24) + 5))
    long_line = folder / "long_line.txt"
    with open(long_line, "wb") as f:
        for _ in range(200):
            f.write(b"abcdefghij" * 100000)
        f.write(b" the end\n")
    # 64 MiB: its second half is counted on a thread of its own.
    halves = folder / "halves.txt"
    with open(halves, "wb") as f:
        f.write(b"".join(b"%07d\n" % k for k in range(1, (1 << 23) + 1)))
    suite.cleanups += [many.unlink, long_line.unlink, halves.unlink]

    def title(want):
        return want.text(0).split("Lines")[-1].strip()

    sessions = [
        ("16001 lines", ["-L", "lines16001.txt"], (80, 25), [["End"], ["Escape"]], "16001"),
        ("99999 lines at 80 columns", ["-L", "lines99999.txt"], (80, 25), [["End"], ["Home"]], "99999"),
        ("100000 lines at 80 columns", ["-L", "lines100000.txt"], (80, 25),
         [["End"], ["F5", "=99999", "Enter"], ["F5", "=100000", "Enter"], ["F5", "=123456789012", "Enter"],
          ["F5", "=1", "Enter"], ["F2", "=line 100000", "Enter"], ["F2", "=line 1", "Enter"]], "100000"),
        ("100000 lines at 132 columns", ["-L", "lines100000.txt"], (132, 50), [["End"], ["PPage"], ["Home"]],
         "100000"),
        ("2^24 + 5 lines", ["-L", str(many)], (80, 25), [["End"], ["F5", "=16777216", "Enter"]], "16777221"),
        ("one line of 200 MB", ["-L", str(long_line)], (80, 25), [["End"], ["F2", "=the end", "Enter"], ["Home"]],
         "1515152"),
        ("64 MiB counted in two halves", ["-L", str(halves)], (80, 25),
         [["End"], ["F5", "=4194400", "Enter"], ["PPage"], ["F2", "=4194305", "Enter"], ["Escape"]], "8388608"),
    ]
    for what, args, (columns, rows), steps, total in sessions:
        session = suite.session(args, columns=columns, rows=rows, cwd=folder)
        with suite.case(f"{what}: the screen after loading"):
            want = session.expect(what, timeout=60)
            if not title(want).endswith(f"of {total}"):
                raise Failure(f"the title row ends {title(want)!r}, not with the total {total}")
        for keys in steps:
            with suite.case(f"{what}: {' '.join(keys)}"):
                session.press(*keys)
                session.expect(what)
        if steps[-1] != ["Escape"]:
            with suite.case(f"{what}: Escape"):
                session.press("Escape")
                want = session.expect_end(what)
                if want.notes:
                    raise Failure(f"-L says on standard error: {want.notes}")

    in_halves = suite.session(["-L", str(halves)], cwd=folder)
    with suite.case("64 MiB counted in two halves: Esc during the count ends pel"):
        in_halves.pane.send("Escape")
        in_halves.keys.append("Escape")
        in_halves.expect_end("Esc during the count")

    with suite.case("the title row at 100000 lines, 80 columns: the numbers take their digits"):
        want = headless_screen(suite.tool, 80, 25, ["End"], ["-L", "lines100000.txt"], folder)
        if want.text(0) != "LINES100000.TXT".ljust(49) + "Lines 99980 to 100000 of 100000":
            raise Failure(f"the title row is {want.text(0)!r}")

    generate = "yes 'a line of forty bytes, one of many..' | head -c 300000000"
    piped = suite.session(["-L", "-"], cwd=folder, prefix=["bash", "-c", f'{generate} | "$0" "$@"'])
    with suite.case("300 MB through a pipe: the screen after loading"):
        want = piped.expect("300 MB", timeout=120)
        if not title(want).endswith("of 8108109"):
            raise Failure(f"the title row ends {title(want)!r}")
    for keys in (["End"], ["F2", "=many", "Enter"]):
        with suite.case(f"300 MB through a pipe: {' '.join(keys)}"):
            piped.press(*keys)
            piped.expect("300 MB", timeout=60)
    with suite.case("300 MB through a pipe: Escape"):
        # The headless machine, given every key before the pipe is read,
        # would take the Esc as the end of the input: the end is that of Esc
        # alone.
        piped.pane.send("Escape")
        piped.expect_end("Esc", want=suite.headless(80, 25, ["Escape"], ["-L", "-"], folder, prefix=piped.prefix))

    if shutil.which("yes"):
        endless = suite.session(["-L", "-"], cwd=folder, prefix=["bash", "-c", 'yes | "$0" "$@"'],
                                headless_options=["--typed-ahead"])
        with suite.case("an endless pipe: Esc ends the count and pel"):
            endless.pane.send("Escape")
            endless.keys.append("Escape")
            # The headless machine has the Esc typed before the count begins:
            # the pane is held against the end alone.
            endless.expect_end("Esc during the count")

    if shutil.which("yes"):
        # The bound comes from the address-space limit the shell sets, not
        # from the machine's memory: half the room left under it.
        bounded = suite.session(["-L", "-"], cwd=folder,
                                prefix=["bash", "-c", 'ulimit -v 400000; yes | "$0" "$@"'])
        with suite.case("an endless pipe under an address-space limit: the reading stops at the bound"):
            if not wait_until(lambda: "Input too long to be kept in its entirety" in bounded.pane.capture().text(12),
                              60):
                raise Failure(f"no notice; the pane shows:\n{bounded.pane.capture().dump()}")
            bounded.pane.send("Space")
            if not wait_until(lambda: "F1: Help" in bounded.pane.capture().text(24), 10):
                raise Failure(f"the notice stays; the pane shows:\n{bounded.pane.capture().dump()}")
            total = bounded.pane.capture().text(0).split(" of ")[-1].strip()
            bounded.pane.send("End")
            if not wait_until(lambda: bounded.pane.capture().text(0).endswith(f"to {total} of {total}"), 10):
                raise Failure(f"End does not reach line {total}; the pane shows:\n{bounded.pane.capture().dump()}")
            if bounded.pane.capture().text(22).rstrip() != "y":
                raise Failure(f"the last line is not whole:\n{bounded.pane.capture().dump()}")
        with suite.case("an endless pipe under an address-space limit: Esc leaves and says how much was read"):
            bounded.pane.send("Escape")
            if not wait_until(lambda: bounded.pane.status() is not None, 10):
                raise Failure("pel has not ended")
            # The line wraps where it fills a row: the rows are joined whole.
            shown = " ".join("".join(bounded.pane.capture().text(r) for r in range(25)).split())
            if bounded.pane.status() != 0 or f"bytes of the input were read, {total} lines" not in shown:
                raise Failure(f"status {bounded.pane.status()}; the pane shows:\n{bounded.pane.capture().dump()}")
