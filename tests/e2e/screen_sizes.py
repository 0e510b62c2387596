"""Start-up, the first and the last page, the view from character 60 and the
help panel on terminals of 80 x 25, 80 x 24, 80 x 50 and 132 x 50, each
screen held against the headless machine's. A larger terminal (133 x 50,
132 x 51, 200 x 60, 240 x 67) shows the 132 x 50 screen at its top left,
with nothing to its right or below. Terminals smaller than the layout is
made for (40 x 10, 20 x 4) show what fits of the same screens, pop-ups and
prompts included."""

from harness import Suite

# Lines of 150 characters, wider than any screen: each is wrapped into a
# line of 132 and one of 18.
lines = [f"{k:03d} " + "".join(chr(65 + (k + i) % 26) for i in range(146)) for k in range(1, 201)]

with Suite() as suite:
    folder = suite.folder("sizes")
    (folder / "wide.txt").write_text("\n".join(lines) + "\n")
    steps = [("the first page", []), ("End", ["End"]), ("Right", ["Right"]), ("F1", ["F1"])]
    small_steps = steps + [("F2", ["F2", "=AB"]), ("the search", ["Enter"]), ("F5", ["F5", "=0"]), ("Home", ["Enter"])]
    sizes = {(80, 25): steps, (80, 24): steps, (80, 50): steps, (132, 50): steps, (133, 50): steps, (132, 51): steps,
             (200, 60): steps, (240, 67): steps, (40, 10): small_steps, (20, 4): small_steps}
    sessions = {size: suite.session(["wide.txt"], columns=size[0], rows=size[1], cwd=folder) for size in sizes}
    for (columns, rows), session in sessions.items():
        for what, keys in sizes[(columns, rows)] + [("Esc", ["Escape"])]:
            with suite.case(f"{columns}x{rows}: {what}"):
                session.press(*keys)
                session.expect(what)
