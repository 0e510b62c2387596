"""The headless side of a comparison: the screen the headless machine draws
for a session (the tool pel_headless_screen next to pel), and what differs
between two screens, cell for cell and the cursor."""

import os
import subprocess

from harness.cells import Screen, look
from harness.checks import Failure


def headless_screen(tool, columns, rows, keys, args, cwd, stdin=None, prefix=(), options=(), code_page=437):
    """The screen the headless machine shows after a session of `keys` over
    `args` in `cwd`; `prefix` is a command that runs the tool (as another
    user, say); `code_page` is the one the session shows."""
    options = [*options, *(["--redirected"] if stdin else [])]
    command = [*prefix, str(tool), str(columns), str(rows), *options, *keys, "--", *args]
    with open(stdin or os.devnull, "rb") as source:
        result = subprocess.run(command, cwd=cwd, stdin=source, capture_output=True, timeout=300)
    if result.returncode != 0:
        raise Failure(f"pel_headless_screen: {result.stderr.decode(errors='replace')}")
    return parse_headless(result.stdout.decode(), code_page)


def parse_headless(output, code_page=437):
    lines = output.splitlines()
    _, rows, columns = lines[0].split()
    _, row, column, visible = lines[1].split()
    cells = []
    for line in lines[2:2 + int(rows)]:
        words = [int(w, 16) for w in line.split()]
        cells.append([(w & 0xFF, (w >> 8) & 0x0F, w >> 12) for w in words])
    assert all(len(r) == int(columns) for r in cells), "headless rows of unequal length"
    screen = Screen(cells, (int(row), int(column), visible == "1"), lines[2 + int(rows)], code_page)
    # The lines the program writes on standard error as it ends.
    screen.notes = [line[len("note "):] for line in lines[3 + int(rows):] if line.startswith("note ")]
    return screen


def pc_screen_size(columns, rows):
    """The PC screen pel runs on a terminal of that size: the largest that
    fits, up to 132 x 50."""
    return min(columns, 132), min(rows, 50)


def beside(want, got):
    """What the pane shows right of or below the screen `want`, where
    nothing may be, as lines to print."""
    found = [(r, c) for r in range(got.rows) for c in range(got.columns)
             if (r >= want.rows or c >= want.columns) and look(got.cells[r][c], want.code_page) != (32, None, None)]
    if not found:
        return []
    r, c = found[0]
    return [f"{len(found)} cells beside the {want.columns}x{want.rows} screen are not blank, first at row {r},"
            f" column {c}: {got.cells[r][c]}", f"  row {r} |{got.text(r)}|"]


def differences(want, got, rows=None, columns=None, cursor=True):
    """What differs between two screens, as lines to print; only the top
    left `rows` x `columns` when given."""
    rows = min(want.rows, got.rows) if rows is None else rows
    columns = min(want.columns, got.columns) if columns is None else columns
    found = []
    if rows > want.rows or rows > got.rows or columns > want.columns or columns > got.columns:
        found.append(f"sizes: want {want.rows}x{want.columns}, got {got.rows}x{got.columns}")
        return found
    for r in range(rows):
        seen = [(look(want.cells[r][c], want.code_page), look(got.cells[r][c], want.code_page))
                for c in range(columns)]
        wrong = [c for c, (w, g) in enumerate(seen) if w != g]
        if wrong:
            c = wrong[0]
            found.append(f"row {r} ({len(wrong)} cells, first at column {c}: want {seen[c][0]}, got {seen[c][1]})")
            found.append(f"  want |{want.text(r)[:columns]}|")
            found.append(f"  got  |{got.text(r)[:columns]}|")
    # A cursor beyond the edge of the terminal cannot be shown.
    shown = want.cursor[2] and want.cursor[0] < got.rows and want.cursor[1] < got.columns
    if cursor and shown != got.cursor[2]:
        found.append(f"cursor shown: want {shown}, got {got.cursor[2]}")
    elif cursor and shown and want.cursor[:2] != got.cursor[:2]:
        found.append(f"cursor at: want {want.cursor[:2]}, got {got.cursor[:2]}")
    return found
