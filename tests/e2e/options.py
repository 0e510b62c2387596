"""pel's options, as a user types them: with no terminal at all, each one's
exit status and the stream its text goes to; the usage and the version on
the terminal, which they leave as it was; and "--", after which an option's
name is a file's."""

import os
import re
import subprocess
from pathlib import Path

from harness import Failure, Suite
from harness.checks import wait_until

SOURCE = Path(__file__).resolve().parents[2]
VERSION = re.search(r"project\(pel VERSION ([0-9.]+)", (SOURCE / "CMakeLists.txt").read_text()).group(1)


def run(pel, args, cwd, stdout=subprocess.PIPE, options=None):
    """pel in a session of its own, so that it has no terminal to open;
    `options` is PEL_OPTIONS, unset when None."""
    env = {key: value for key, value in os.environ.items() if key != "PEL_OPTIONS"}
    if options is not None:
        env["PEL_OPTIONS"] = options
    return subprocess.run([str(pel), *args], cwd=cwd, stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, start_new_session=True, timeout=30, env=env)


def one_line_naming(text, name):
    lines = text.decode(errors="replace").splitlines()
    return len(lines) == 1 and f"'{name}'" in lines[0] and "--help" in lines[0] and lines[0].startswith("pel: ")


with Suite() as suite:
    folder = suite.folder("options")
    (folder / "notes.txt").write_text("notes\n")
    usage = run(suite.pel, ["--help"], folder).stdout
    no_terminal = b"pel: needs a terminal to show the document on\n"

    # The arguments; the exit status; what standard output and standard
    # error must hold (bytes, or a test of them).
    cases = [
        (["--help"], 0, lambda out: out.startswith(b"Usage: pel [OPTION]... [FILE]\n"), b""),
        (["-h"], 0, usage, b""),
        (["notes.txt", "--help"], 0, usage, b""),
        (["--help", "--frobnicate"], 0, usage, b""),
        (["--version"], 0, f"pel {VERSION}\n".encode(), b""),
        (["--frobnicate"], 2, b"", lambda err: one_line_naming(err, "--frobnicate")),
        (["-x"], 2, b"", lambda err: one_line_naming(err, "-x")),
        (["--frobnicate", "--help"], 2, b"", lambda err: one_line_naming(err, "--frobnicate")),
        (["--help=yes"], 2, b"", lambda err: one_line_naming(err, "--help")),
        (["-\x1b]0;owned\x07"], 2, b"", lambda err: one_line_naming(err, "-\\x1B") and b"\x1b" not in err),
        (["--", "--help"], 1, b"", no_terminal),
        (["notes.txt"], 1, b"", no_terminal),
        (["-"], 1, b"", no_terminal),
        ([], 1, b"", no_terminal),
    ]
    def from_variable(name):
        return lambda err: one_line_naming(err, name) and b" in PEL_OPTIONS;" in err

    # The same with PEL_OPTIONS: its options come first, and the command
    # line wins.
    variable_cases = [
        ("--version", ["notes.txt"], 0, f"pel {VERSION}\n".encode(), b""),
        ("--version", ["--help"], 0, usage, b""),
        ("  -c\t850  ", ["notes.txt"], 1, b"", no_terminal),
        ("\r-c\v850\f-L\r\n", ["notes.txt"], 1, b"", no_terminal),
        ("-ü", ["notes.txt"], 2, b"", from_variable("-\\xC3\\xBC")),
        ("-c 999", ["notes.txt"], 2, b"", lambda err: one_line_naming(err, "999") and b" in PEL_OPTIONS;" in err),
        ("--frobnicate", ["notes.txt"], 2, b"", from_variable("--frobnicate")),
        ("notes.txt", [], 2, b"", from_variable("notes.txt")),
        ("--frobnicate", ["-x"], 2, b"", lambda err: one_line_naming(err, "-x") and b"PEL_OPTIONS" not in err),
    ]
    cases = [(None, *case) for case in cases] + variable_cases
    for options, args, status, out, err in cases:
        variable = f"PEL_OPTIONS={options!r} " if options is not None else ""
        with suite.case(f"{variable}pel {' '.join(map(repr, args))} without a terminal: status {status}"):
            result = run(suite.pel, args, folder, options=options)
            problems = []
            if result.returncode != status:
                problems.append(f"exit status {result.returncode}")
            for stream, got, want in (("standard output", result.stdout, out), ("standard error", result.stderr, err)):
                if not (want(got) if callable(want) else got == want):
                    problems.append(f"{stream} holds {got[:300]!r}")
            if problems:
                raise Failure("; ".join(problems))

    with suite.case("the usage: synopsis, options, keys, settings file, manual, in 80 columns and 24 lines"):
        text = usage.decode()
        missing = [fact for fact in ("--help", "-h,", "--version", "  --  ", "FILE -", "F1", "F5", "Esc",
                                     "pelset.up", "/pelset.up", "NO_COLOR", "man pel", "-c, --codepage N",
                                     "PEL_CODEPAGE", "PEL_OPTIONS", "--palette P", "--mouse", "-R, --colours",
                                     "Code pages: 437 737 775 850 852 855 857 860 861 862 863 865 866 869")
                   if fact not in text]
        widest = max(len(line) for line in text.splitlines())
        # With the shell's prompt after it, it still fits a 25-row terminal.
        if missing or widest > 80 or len(text.splitlines()) > 24:
            raise Failure(f"the usage lacks {missing}, its widest line has {widest} columns, it has"
                          f" {len(text.splitlines())} lines:\n{text}")

    with suite.case("a usage or a version that cannot be written (a full disk, a closed pipe): status 1, one line"):
        for args in (["--help"], ["--version"]):
            with open("/dev/full", "wb") as full:
                result = run(suite.pel, args, folder, stdout=full)
            lines = result.stderr.decode().splitlines()
            if result.returncode != 1 or len(lines) != 1 or "No space left on device" not in lines[0]:
                raise Failure(f"{args[0]} into a full disk: status {result.returncode}, errors {result.stderr!r}")
            # The reader is gone before pel writes: a death by SIGPIPE would be status 141.
            piped = subprocess.run(["bash", "-c", '(sleep 0.3; "$0" "$1" 2>"$2"; echo $? >"$3") | true', str(suite.pel),
                                    args[0], folder / "errors", folder / "status"], timeout=30)
            status = (folder / "status").read_text().strip()
            errors = (folder / "errors").read_text().splitlines()
            if piped.returncode != 0 or status != "1" or len(errors) != 1 or "Broken pipe" not in errors[0]:
                raise Failure(f"{args[0]} into a closed pipe: status {status}, errors {errors!r}")

    # On a terminal the answers are plain output: no screen is taken.
    for args, text in ((["--help"], usage), (["--version"], f"pel {VERSION}\n".encode())):
        with suite.case(f"pel {' '.join(args)} on a terminal"):
            pane = suite.session(args, cwd=folder).pane
            expected = text.decode().rstrip("\n").split("\n") + ["pel ended"]
            wait_until(lambda: pane.status() is not None, 20)
            shown = pane.capture()
            lines = [shown.text(r).rstrip() for r in range(shown.rows)]
            # A usage longer than the pane has scrolled its first lines off.
            expected = expected[-(shown.rows - 1):]
            if pane.status() != 0 or lines != expected + [""] * (shown.rows - len(expected)):
                raise Failure(f"status {pane.status()}, the pane shows:\n{shown.dump()}")
            state = pane.display("#{alternate_on}|#{cursor_flag}|#{keypad_flag}")
            if state != "0|1|0" or not pane.line_settings_kept():
                raise Failure(f"the terminal is left changed: {state}")

    (folder / "--help").write_text("a document named --help\n")
    with suite.case("pel -- --help opens the file --help"):
        session = suite.session(["--", "--help"], cwd=folder)
        want = session.expect("the file --help")
        if not want.text(0).startswith("--HELP") or "a document named --help" not in want.text(2):
            raise Failure(f"the headless screen shows {want.text(0)!r}, {want.text(2)!r}")
        session.press("Escape")
        session.expect_end("Esc")
