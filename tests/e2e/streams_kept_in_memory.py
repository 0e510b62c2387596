"""pel -L - keeps what it reads of a stream in memory where no temporary
file can take it: where neither TMPDIR's folder nor /tmp can be written
(TMPDIR naming a read-only folder, /tmp read-only too, in a mount
namespace of its own where the machine allows one), and where the file it made stops growing part of the way through
(a shell's `ulimit -f`, with the signal a write past it raises ignored
or at its default, which would end pel). The stream is several times as
large as one read, so that the copy spans blocks of memory and the reads
back cross them. In tmux, each screen is held against the headless
machine's for the same session, which meets the same limits, and that one
against the headless screen of a plain `pel -` of the same bytes. Where
TMPDIR names a missing folder, /tmp takes the copy in its place."""

import subprocess

from harness import Failure, Suite
from harness.headless import differences

lines = [f"{k:05d} " + "abcdefghij"[k % 10] * (50 + k * 7 % 70) + (" needle" if k in (3, 7777, 13999) else "")
         for k in range(14000)]
content = ("\n".join(lines) + "\nlast line without an end").encode()

# Keys that read lines back from all over the copy.
steps = [["End"], ["PPage", "PPage"], ["F5", "=6000", "Enter"], ["F2", "=needle", "Enter"], ["F3"], ["F3"],
         ["Home"], ["NPage", "Right"]]

with Suite() as suite:
    folder = suite.folder("kept")
    (folder / "doc.txt").write_bytes(content)
    assert len(content) > 1 << 20, "the stream must be more than one read of a large document"
    piped = 'cat doc.txt | "$0" "$@"'
    # /tmp and the session's folder are bound read-only onto themselves,
    # so that what lies there (pel itself, where the checkout is under
    # /tmp) stays in sight; the shell enters its folder again through the
    # read-only binding.
    read_only = 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1"'
    no_folder = f'ro() {{ {read_only}; }}; ro /tmp && ro "$PWD" && cd "$PWD" && export TMPDIR="$PWD"; {piped}'
    # A mount namespace of its own: root makes one as it is (also in a
    # chroot, where no user namespace may be made), any other user in a
    # user namespace of its own.
    namespaces = [["unshare", "--mount", "bash", "-c"],
                  ["unshare", "--user", "--map-root-user", "--mount", "bash", "-c"]]
    namespace = next((n for n in namespaces if subprocess.run(
        [*n, "mount --bind /tmp /tmp && mount -o remount,bind,ro /tmp"], capture_output=True).returncode == 0), None)
    ways = [("TMPDIR names a missing folder, and /tmp takes the copy",
             ["bash", "-c", f"export TMPDIR=/nonexistent/folder; {piped}"])]
    if namespace is not None:
        ways.append(("no temporary folder can be written", [*namespace, no_folder]))
    else:
        print("skip no temporary folder can be written: this machine gives no mount namespace")
    for limit, signal in ((0, "ignored"), (1100, "at its default")):
        ignore = 'trap "" XFSZ; ' if signal == "ignored" else ""
        ways.append((f"a temporary file that cannot grow past {limit} KiB, its signal {signal}",
                     ["bash", "-c", f"{ignore}ulimit -f {limit}; {piped}"]))

    plain = ["bash", "-c", piped]
    for what, prefix in ways:
        session = suite.session(["-L", "-"], cwd=folder, prefix=prefix)
        with suite.case(f"{what}: the screen after loading"):
            want = session.expect(what, timeout=60)
            if not want.text(0).rstrip().endswith("of 14001"):
                raise Failure(f"the title row is {want.text(0)!r}")
        for keys in steps:
            with suite.case(f"{what}: {' '.join(keys)}, as a plain pel - shows it"):
                session.press(*keys)
                want = session.expect(what)
                without = suite.headless(80, 25, session.keys, ["-"], folder, prefix=plain)
                found = differences(without, want)
                if found:
                    raise Failure("\n".join(found))
        with suite.case(f"{what}: Escape"):
            session.press("Escape")
            session.expect_end(what)
