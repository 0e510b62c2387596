"""Random documents, from a random generator alone: a document is a list of
lines, each of bytes with its own line end (LF, CR LF) or none, so that a
failing document can be shrunk to some of its lines."""

WORDS = [b"needle", b"the", b"line", b"word", b"of", b"a", b"text", b"pel", b"haystack", b"1234", b"x", b"VIEW"]
# Bytes that no terminal may take for a control sequence, and escape
# sequences written out in the text.
CONTROLS = [bytes([b]) for b in range(1, 32) if b not in (10, 13)] + [b"\x7f", b"\x1b[31m", b"\x1b]0;title\x07",
                                                                       b"\x9b2J", b"\x1bc", b"\x1b[?1049l", b"\r"]
# Lengths around the widths that matter: 80 and 132 columns, and the line
# length past which a line is wrapped.
EDGES = [79, 80, 81, 99, 100, 101, 131, 132, 133, 264, 265]


def _text(rng, length, spice):
    """About `length` bytes of words, with tabs, control bytes and bytes of
    the code page's upper half mixed in at the rate `spice`."""
    out = bytearray()
    while len(out) < length:
        roll = rng.random()
        if roll < spice:
            out += rng.choice(CONTROLS)
        elif roll < 2 * spice:
            out += b"\t"
        elif roll < 3 * spice:
            out.append(rng.randrange(128, 256))
        else:
            out += rng.choice(WORDS) + b" "
    return bytes(out[:length])


def _line(rng, spice):
    roll = rng.random()
    if roll < 0.12:
        length = 0
    elif roll < 0.45:
        length = rng.randrange(1, 40)
    elif roll < 0.65:
        length = rng.choice(EDGES)
    elif roll < 0.88:
        length = rng.randrange(40, 133)
    elif roll < 0.97:
        length = rng.randrange(133, 700)
    else:
        length = rng.randrange(700, 3000)
    return _text(rng, length, spice) + (b"\r\n" if rng.random() < 0.15 else b"\n")


def _unended(lines, rng):
    """Sometimes the last line has no line end."""
    if lines and rng.random() < 0.3:
        lines[-1] = lines[-1].rstrip(b"\r\n")
    return lines


def random_document(rng):
    """(kind, lines): the lines are None for a file that does not exist."""
    roll = rng.random()
    spice = rng.choice([0.0, 0.01, 0.05, 0.2])
    if roll < 0.05:
        return "empty", []
    if roll < 0.10:
        return "one line", _unended([_line(rng, spice)], rng)
    if roll < 0.13:
        return "missing", None
    if roll < 0.25:
        # At the limit of lines pel reads: short lines, so that each is one
        # line on the screen.
        count = 16000 + rng.randrange(-2, 3)
        return f"{count} lines", _unended([_text(rng, rng.randrange(0, 60), spice / 4) + b"\n"
                                           for _ in range(count)], rng)
    count = rng.choice([rng.randrange(2, 30), rng.randrange(30, 300), rng.randrange(300, 3000)])
    return f"{count} lines", _unended([_line(rng, spice) for _ in range(count)], rng)


def kept(lines, ranges):
    """The lines whose numbers lie in `ranges` (pairs, first and last)."""
    return [lines[k] for first, last in ranges for k in range(first, last + 1) if k < len(lines)]


def ranges_of(numbers):
    """Numbers as ranges of consecutive ones, and back as text: 0-4,9,12-13."""
    ranges = []
    for n in sorted(numbers):
        if ranges and ranges[-1][1] == n - 1:
            ranges[-1][1] = n
        else:
            ranges.append([n, n])
    return [tuple(r) for r in ranges]


def ranges_text(ranges):
    return ",".join(f"{a}" if a == b else f"{a}-{b}" for a, b in ranges) or "none"


def parse_ranges(text):
    if text == "none":
        return []
    ranges = []
    for part in text.split(","):
        first, _, last = part.partition("-")
        ranges.append((int(first), int(last or first)))
    return ranges
