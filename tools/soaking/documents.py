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


# What a UTF-8 text holds: letters the code pages have and box drawing,
# letters they lack (some folding to a plain one), typographic punctuation
# and spaces, characters that take no cell, combining marks, C1 controls,
# and bytes that are no UTF-8 (a stray or cut sequence, an overlong form, a
# surrogate, a byte no sequence starts with).
UTF8_PIECES = [c.encode() for c in ["é", "ß", "ñ", "ж", "Я", "Ω", "α", "ש", "─", "╬", "░", "█", "€", "£", "ő", "ﬁ",
                                    "漢", "😀", "“", "”", "‘", "’", "—", "–", "…", "\u00a0", "\u2009", "\u200b",
                                    "\u200d", "\ufeff", "e\u0301", "a\u0308", "x\u0301", "\u0301", "\u0085",
                                    "\u009b"]]
UTF8_PIECES += [b"\x80", b"\xc3", b"\xe2\x94", b"\xc0\xaf", b"\xed\xa0\x80", b"\xf0\x9f\x98", b"\xff"]
# Bold and underline as nroff overstrikes them.
OVERSTRIKES = [b"N\bNA\bAM\bME\bE", b"_\bw_\bo_\br_\bd", b"\xc3\xa9\b\xc3\xa9", b"_\b\xd0\xb6"]
BYTE_ORDER_MARK = b"\xef\xbb\xbf"


def _utf8_text(rng, length):
    """About `length` characters of words, UTF-8 and its faults."""
    out = bytearray()
    characters = 0
    while characters < length:
        roll = rng.random()
        if roll < 0.45:
            piece = rng.choice(UTF8_PIECES)
        elif roll < 0.5:
            piece = rng.choice(OVERSTRIKES)
        elif roll < 0.53:
            piece = rng.choice([b"\t", *CONTROLS])
        else:
            piece = rng.choice(WORDS) + b" "
        out += piece
        characters += len(piece.decode(errors="replace"))
    return bytes(out)


def utf8_document(rng):
    """(kind, lines): a UTF-8 text of lines of characters around the widths
    that matter, which often starts with a byte-order mark."""
    count = rng.choice([rng.randrange(1, 30), rng.randrange(30, 300), rng.randrange(300, 2000)])
    lines = []
    for _ in range(count):
        length = rng.choice([0, rng.randrange(1, 60), rng.choice(EDGES), rng.randrange(60, 400)])
        lines.append(_utf8_text(rng, length) + (b"\r\n" if rng.random() < 0.1 else b"\n"))
    marked = rng.random() < 0.5
    if marked:
        lines[0] = BYTE_ORDER_MARK + lines[0]
    return f"{count} lines of UTF-8{' after a byte-order mark' if marked else ''}", _unended(lines, rng)


def long_document(rng):
    """(kind, lines): more lines than one page shows, often more than the
    table of the default mode holds, of mixed lengths."""
    count = rng.choice([rng.randrange(60, 3000), 16000 + rng.randrange(1, 4000)])
    spice = rng.choice([0.0, 0.01, 0.05])
    return f"{count} lines", _unended([_line(rng, spice) for _ in range(count)], rng)


# A failing document is shrunk to a selection of its lines, some of them
# cut short: (number, None) for a whole line, (number, length) for its
# first `length` bytes and its line end. As text: 0-4,9:40,12-13.


def _cut(line, length):
    body = line.rstrip(b"\r\n")
    return line if length is None else body[:length] + line[len(body):]


def selected(lines, selection):
    return [_cut(lines[k], cut) for k, cut in selection if k < len(lines)]


def selection_text(selection):
    words, run = [], None  # run: the first and last of whole lines in a row
    for k, cut in [*selection, (None, None)]:
        if cut is None and k is not None and run and run[1] == k - 1:
            run[1] = k
            continue
        if run:
            words.append(f"{run[0]}" if run[0] == run[1] else f"{run[0]}-{run[1]}")
        run = [k, k] if cut is None and k is not None else None
        if cut is not None:
            words.append(f"{k}:{cut}")
    return ",".join(words) or "none"


def parse_selection(text):
    if text == "none":
        return []
    selection = []
    for part in text.split(","):
        if ":" in part:
            k, cut = part.split(":")
            selection.append((int(k), int(cut)))
        else:
            first, _, last = part.partition("-")
            selection += [(k, None) for k in range(int(first), int(last or first) + 1)]
    return selection
