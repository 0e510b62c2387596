"""Documents at and past the limits, in a real terminal, each screen held
against the headless machine's: 16000 lines load whole; the 16001st line
raises the "File too big" notice, a key closes it and 16000 lines can be
viewed, and pel says on standard error as it ends that -L shows them all;
/dev/zero, which never ends and has no size, is too big after 1 GiB, and
the line it was in is kept ("1 to 1 of 1", as a file of the same bytes
shows), and pel says as it ends how much it showed;
a sparse file of 5 GiB, whose byte counts need more than 32 bits, is read
to its end."""

import os
from pathlib import Path

from harness import Failure, Suite

with Suite() as suite:
    folder = suite.folder("big")
    for count in (16000, 16001):
        (folder / f"lines{count}.txt").write_text("".join(f"line {k}\n" for k in range(1, count + 1)))
    # tmpfs reads the holes of a sparse file quickly.
    shm = Path("/dev/shm")
    sparse_folder = shm if shm.is_dir() and os.access(shm, os.W_OK) else folder
    sparse = sparse_folder / f"pel-e2e-sparse-{os.getpid()}"
    with open(sparse, "wb") as f:
        f.write(b"the first line\n")
        f.truncate(5 << 30)
    suite.cleanups.append(sparse.unlink)

    sessions = {
        "16000 lines": (suite.session(["lines16000.txt"], cwd=folder), [["End"], ["Escape"]]),
        "16001 lines": (suite.session(["lines16001.txt"], cwd=folder), [["Space"], ["End"], ["Escape"]]),
        "/dev/zero": (suite.session(["/dev/zero"], cwd=folder), [["Enter"], ["Escape"]]),
        "5 GiB sparse": (suite.session([str(sparse)], cwd=folder), [["Escape"]]),
    }
    for name, (session, steps) in sessions.items():
        with suite.case(f"{name}: the screen after loading"):
            session.expect(name, timeout=60)
        for keys in steps:
            with suite.case(f"{name}: {' '.join(keys)}"):
                session.press(*keys)
                want = session.want()
                # The headless machine has the Esc typed before the reading
                # begins, which ends it at once: the terminal's session,
                # stopped by the notice, also says so as it ends.
                if name == "/dev/zero" and keys == ["Escape"]:
                    want.notes = ["pel: the input did not end within 1 GiB; only its first 1073750000 bytes were"
                                  " shown, 1 line"]
                session.expect(name, want=want)
                if name == "/dev/zero" and keys == ["Enter"] and not want.text(0).endswith("1 to     1 of     1"):
                    raise Failure(f"the title row is {want.text(0)!r}, not the one line read")
