"""Keys typed before pel starts and while it reads, under -L and from a
pipe in either mode: an Esc that the go-to-line or the search prompt takes
(where it wipes what was typed) leaves the reading be, and the document
is read whole, as from a file without -L; only the Esc that ends pel ends
the reading too. Keys are typed while pel waits 1.5 s to start (unechoed); each
screen is held against the headless machine's, which has all of them
typed before it starts. On an endless pipe the Esc a prompt takes leaves
pel reading (its progress line shown), and the Esc after the prompt ends
it."""

import shutil
import time

from harness import Failure, Suite
from harness.checks import wait_until

with Suite() as suite:
    folder = suite.folder("typed")
    (folder / "d100.txt").write_text("".join(f"line {k}\n" for k in range(1, 101)))
    # The terminal echoes nothing of the keys typed before pel has taken
    # it, so that the normal screen pel leaves is the one it found; the
    # keys are typed once the echo is off (the file `ready-N` made). The
    # sessions wait side by side.
    ways = [("-L d100.txt", ["-L", "d100.txt"], 'exec "$0" "$@"'),
            ("cat d100.txt | pel -", ["-"], 'cat d100.txt | "$0" "$@"'),
            # -L serves each key on what has arrived: pel starts once cat
            # has written, so that a busy machine cannot serve the keys
            # typed ahead before the document is there.
            ("cat d100.txt | pel -L -", ["-L", "-"], 'cat d100.txt | { sleep 0.5; exec "$0" "$@"; }')]
    typed_ahead = [
        ("F5 5 Esc 50 Enter", ["F5", "=5", "Escape"], ["=50", "Enter"], "Lines    50 to    70 of   100"),
        ("F2 line 9 Esc 7 Enter", ["F2", "=line 9", "Escape"], ["=line 7", "Enter"], "Lines     7 to    27 of   100"),
        ("F2 line 200 Enter Esc End", ["F2", "=line 200", "Enter", "Escape"], ["End"], "Lines    80 to   100 of   100"),
    ]
    sessions = []
    for what, args, start in ways:
        for keys, first, then, title in typed_ahead:
            ready = folder / f"ready-{len(sessions)}"
            wait = f"stty -echo; : >{ready.name}; sleep 1.5; stty echo; "
            sessions.append((f"{what}: {keys}", suite.session(args, cwd=folder, prefix=["bash", "-c", wait + start]),
                             ready, first, then, title))
    for what, session, ready, first, _, _ in sessions:
        if not wait_until(ready.exists, 10):
            raise Failure(f"{what}: the shell did not start")
        session.press(*first)
    time.sleep(3)
    for what, session, _, _, then, title in sessions:
        with suite.case(f"{what}, typed ahead"):
            session.press(*then)
            want = session.expect(what)
            if not want.text(0).endswith(title):
                raise Failure(f"the title row is {want.text(0)!r}, not ending {title!r}")
        with suite.case(f"{what}, then Esc ends pel"):
            session.press("Escape")
            session.expect_end("Esc")

    if shutil.which("yes"):
        endless = suite.session(["-L", "-"], cwd=folder, prefix=["bash", "-c", 'yes | "$0" "$@"'],
                                headless_options=["--typed-ahead"])
        with suite.case("an endless pipe: an Esc at the go-to-line prompt leaves pel reading"):
            endless.pane.send("F5", "=5", "Escape", "=50", "Enter")
            time.sleep(1)
            shown = endless.pane.capture()
            if endless.pane.status() is not None or " bytes of " not in shown.text(24):
                raise Failure(f"pel stopped reading on the prompt's Esc; the pane shows:\n{shown.dump()}")
        with suite.case("an endless pipe: the Esc after the prompt ends pel"):
            endless.keys += ["F5", "=5", "Escape", "=50", "Enter", "Escape"]
            endless.pane.send("Escape")
            # The headless machine has every key typed before the count
            # begins: the pane is held against the end alone.
            endless.expect_end("Esc after the prompt")
