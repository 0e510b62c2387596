"""Control sequences in pel's output: the output cut into text and control
items, and the items that no capability of the terminal's description
gives. Runs as a script of its own too (`--allowed TERM`), since curses
takes one terminal description a process; it imports nothing else of the
harness for that reason."""

import re
import subprocess
import sys


def control_items(data):
    """Everything in terminal output that is not plain text: (kind, bytes)."""
    items = []
    i, n = 0, len(data)
    while i < n:
        b = data[i]
        if b == 0x1B:
            j = i + 1
            if j < n and data[j] == ord("["):
                j += 1
                while j < n and 0x20 <= data[j] <= 0x3F:
                    j += 1
                kind = "csi"
                j += 1
            elif j < n and data[j] in b"]PX^_":
                kind = "string"
                while j < n and data[j] != 0x07 and data[j:j + 2] != b"\x1b\\":
                    j += 1
                j += 1 if j < n and data[j] == 0x07 else 2
            else:
                while j < n and 0x20 <= data[j] <= 0x2F:
                    j += 1
                kind = "esc"
                j += 1
            items.append((kind, bytes(data[i:j])))
            i = j
        elif b < 0x20 or b == 0x7F:
            items.append(("c0", bytes([b])))
            i += 1
        elif b < 0x80:
            i += 1
        else:
            length = 2 if 0xC2 <= b <= 0xDF else 3 if 0xE0 <= b <= 0xEF else 4 if 0xF0 <= b <= 0xF4 else 0
            piece = bytes(data[i:i + length]) if length else bytes([b])
            try:
                character = piece.decode("utf-8") if length else None
            except UnicodeDecodeError:
                character = None
            if character is None:
                items.append(("not utf-8", piece[:1]))
                i += 1
            else:
                if 0x80 <= ord(character) <= 0x9F:
                    items.append(("c1", piece))
                i += length
    return items


# Capabilities pel has no business sending: the bell, the status line and
# title, the terminal's answers, resets and initialisation strings, the
# printer, and the keys (those are what the terminal sends).
_NOT_PELS = {"bel", "flash", "tsl", "fsl", "dsl", "u6", "u7", "u8", "u9", "rs1", "rs2", "rs3", "is1", "is2", "is3",
             "iprog", "mc0", "mc4", "mc5", "mc5p", "pfkey", "pfloc", "pfx", "pln", "rf", "if", "initc", "initp",
             "oc"}


def _print_allowed(term):
    """Prints, as hex, each control item that the terminal description of
    `term` can make pel send, with the parameters a screen of up to 132 x
    50 needs. Run in a process of its own: curses takes one description."""
    import curses
    import itertools
    curses.setupterm(term, sys.stdout.fileno())
    listing = subprocess.run(["infocmp", "-1", term], capture_output=True, text=True, check=True).stdout
    names = [m.group(1) for m in re.finditer(r"^\t([A-Za-z0-9_]+)=", listing, re.M)]
    allowed = set()
    for name in names:
        if name in _NOT_PELS or name.startswith("k"):
            continue
        value = curses.tigetstr(name)
        if not value:
            continue
        count = max((int(d) for d in re.findall(rb"%p([1-9])", value)), default=0)
        if count == 0:
            arguments = [()]
        elif name == "sgr":
            arguments = itertools.product((0, 1), repeat=9)
        elif name == "rep":
            arguments = [(ord("A"), times) for times in range(301)]  # the character, then how often
        elif count == 1:
            arguments = [(p,) for p in range(301)]
        elif count == 2:
            arguments = itertools.product(range(0, 141), repeat=2)
        else:
            continue
        for args in arguments:
            args = tuple(args) + (0,) * (9 - len(args))
            expanded = re.sub(rb"\$<[0-9.*/]+>", b"", curses.tparm(value, *args))
            allowed.update(item for _, item in control_items(expanded))
    for item in sorted(allowed):
        print(item.hex())


def allowed_items(term):
    result = subprocess.run([sys.executable, __file__, "--allowed", term], capture_output=True, text=True,
                            check=True, timeout=120)
    return {bytes.fromhex(line) for line in result.stdout.split()}


def _joined_sgr(item, allowed):
    """Whether an SGR sequence is several of the description's SGR
    sequences joined into one: ESC [ 3 7 ; 4 4 m from ESC [ 3 7 m and
    ESC [ 4 4 m (an empty or 0 parameter is sgr0's ESC [ m)."""
    if not (item.startswith(b"\x1b[") and item.endswith(b"m")):
        return False
    parts = item[2:-1].split(b";")
    single = {a[2:-1] for a in allowed if a.startswith(b"\x1b[") and a.endswith(b"m")}
    if b"" in single:
        single.add(b"0")
    reachable = [True] + [False] * len(parts)
    for end in range(1, len(parts) + 1):
        reachable[end] = any(reachable[start] and b";".join(parts[start:end]) in single for start in range(end))
    return reachable[-1]


def unsafe_items(data, allowed):
    """The control items of pel's output that pel did not choose: any BEL,
    string sequence (OSC, DCS, ...), C1 control, byte that is not UTF-8, or a
    sequence that no capability of the terminal gives, alone or joined."""
    found = []
    for kind, item in control_items(data):
        if kind in ("string", "c1", "not utf-8") or item == b"\x07":
            found.append((kind, item))
        elif kind == "c0" and item in b"\r\n\b\t":
            continue
        elif item not in allowed and not _joined_sgr(item, allowed):
            found.append((kind, item))
    return found


if __name__ == "__main__" and len(sys.argv) == 3 and sys.argv[1] == "--allowed":
    _print_allowed(sys.argv[2])
