"""What a session does, from the seed and the session's number alone: its
document, options (-L, -u, -R, -i), terminal (size, type, locale), code
page, and steps: bursts of keys, resizes, and text typed at the prompts;
and the ending, Esc, often with a burst of signal keys right after it. Some
sessions type keys ahead, an Esc at a prompt among them, before pel reads
its document under -L or while it reads it from a FIFO whose writer
stalls; some follow a document that grows in pieces between the steps.

Most sessions are "looking" sessions: every key is one that the headless
machine can be told (pel_headless_screen's key names, and text), so that
the screen can be checked after every step. A tenth are "wild": any key a
keyboard has and raw bytes at the prompts, for the sanitizer and the
checks of the end alone; they are looked at only until their first step
that the headless machine cannot be told."""

import random
import urllib.parse

from soaking.documents import WORDS, long_document, random_document, utf8_document

# The keys pel_headless_screen knows, by their tmux names. Esc is left
# out: it ends pel, and it ends a session only at the session's end.
MOVES = ["Up", "Down", "PPage", "NPage", "Home", "End", "Left", "Right"]
OTHERS = ["F1", "F10", "F3", "F4", "F6", "F7", "F8", "F9", "Tab", "Space", "Enter", "BSpace", "C-c", "C-d", "C-z"]
HEADLESS_KEYS = set(MOVES + OTHERS + ["F2", "F5", "Escape"])
# Everything else a keyboard sends, for the wild sessions. The terminal's
# signal keys are ordinary keys while pel runs.
WILD_KEYS = (MOVES * 6 + OTHERS * 2 + ["F2", "F5", "F11", "F12", "IC", "DC", "BTab"]
             + ["KP0", "KP1", "KP2", "KP3", "KP4", "KP5", "KP6", "KP7", "KP8", "KP9", "KP.", "KP/", "KP*", "KP-",
                "KP+", "KPEnter"]
             + [f"{m}-{k}" for m in ("S", "C", "M", "C-S", "C-M") for k in ("Up", "Down", "Left", "Right", "Home",
                                                                          "End", "PPage", "NPage", "F1", "F3", "F5")]
             + [f"C-{c}" for c in "abcdefghijklmnopqrstuvwxyz\\]^_@"]
             + [f"M-{c}" for c in "abcxyz019"]
             + [f"={c}" for c in "abcdefghijklmnopqrstuvwxyzABCXYZ0123456789 !\"#$%&'()*+,-./:;<=>?@[]^_`{|}~"]
             + ["=é", "=ß", "=€", "=░", "=╬", "=π", "=日"])
SIGNAL_KEYS = ["C-z", "C-c", "C-\\"]
# From 80 x 24 to 132 x 50, and past it, where pel shows 132 x 50.
SIZES = [(80, 24), (80, 25), (132, 50), (100, 40), (81, 26), (120, 43), (133, 51), (200, 70), (90, 30)]
TERMS = ["tmux-256color", "xterm-256color", "screen", "xterm", "linux", "vt100", "xterm-no-csr"]
LOCALES = ["C.UTF-8"] * 3 + ["C"]
CODE_PAGES = [850, 866, 737, 862]
PRINTABLE = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 !\"#$%&'()*+,-./:;<=>?@[]^_`{|}~"
NON_ASCII = "éßäöüÇñ£¥░▒▓│┤╬═πΣµ±÷°·²日"


def random_size(rng):
    roll = rng.random()
    if roll < 0.5:
        return rng.choice(SIZES)
    if roll < 0.85:
        return rng.randrange(80, 133), rng.randrange(24, 51)
    return rng.randrange(80, 221), rng.randrange(24, 81)


def _typed(rng, utf8, lines):
    """Text for a prompt: a word or a piece of a line of the document,
    digits, or random characters, with a Backspace now and then."""
    roll = rng.random()
    if roll < 0.35 and lines:
        line = rng.choice(lines).decode("latin-1")
        start = rng.randrange(0, max(1, len(line)))
        text = "".join(c for c in line[start:start + rng.randrange(1, 12)] if c in PRINTABLE)
    elif roll < 0.5:
        text = rng.choice(WORDS).decode()
    elif roll < 0.7:
        text = str(rng.randrange(0, 20000))
    else:
        alphabet = PRINTABLE + (NON_ASCII if utf8 else "")
        text = "".join(rng.choice(alphabet) for _ in range(rng.randrange(1, 70)))
    items = [f"={text}"] if text else []
    if rng.random() < 0.2:
        items += ["BSpace"] * rng.randrange(1, 4) + [f"={rng.choice(PRINTABLE)}"]
    return items


def _burst(rng):
    count = rng.choice([1, 1, 2, 3, 5, 8, 13, 20, 35, 50])
    items = []
    for _ in range(count):
        roll = rng.random()
        if roll < 0.72:
            items.append(rng.choice(MOVES))
        elif roll < 0.92:
            items.append(rng.choice(OTHERS))
        elif roll < 0.95:
            items.append(rng.choice(["F2", "F5"]))
        else:
            items.append(f"={rng.choice(PRINTABLE)}")
    return items


def _typed_ahead(rng, utf8, lines):
    """Keys typed before pel has read its document, or while it reads: now
    and then a move, then a prompt, something typed at it and the Esc that
    wipes it, a burst of their own with the Esc last (a key right behind it
    would make it Alt and that key); then the prompt's text again and
    Enter."""
    first = [rng.choice(MOVES) for _ in range(rng.choice([0, 0, 1, 2]))]
    first += [rng.choice(["F2", "F5"]), *_typed(rng, utf8, lines), "Escape"]
    return [first, [*_typed(rng, utf8, lines), "Enter"]]


def _options(rng):
    """The options of the session: sometimes -L, sometimes -u, each in its
    short or long form."""
    options = []
    for short, long, share in (("-L", "--large", 0.15), ("-u", "--utf8", 0.15)):
        if rng.random() < share:
            options.append(rng.choice([short, long]))
    return options


def plan(seed, number):
    """Everything session `number` does, from the seed alone. The options
    and the documents that go with them are drawn apart from the rest, so
    that everything else a seed's session does stays as it was."""
    rng = random.Random(f"{seed}:{number}")
    kind, lines = random_document(rng)
    option_rng = random.Random(f"{seed}:{number}:options")
    options = _options(option_rng)
    if {"-u", "--utf8"} & set(options) or option_rng.random() < 0.04:
        kind, lines = utf8_document(option_rng)
    elif {"-L", "--large"} & set(options) and option_rng.random() < 0.6:
        kind, lines = long_document(option_rng)
    # -R and -i are drawn after the rest, so that a seed's other options
    # and documents stay what they were.
    if option_rng.random() < 0.15:
        options.append(option_rng.choice(["-R", "--colours"]))
    if option_rng.random() < 0.15:
        options.append(option_rng.choice(["-i", "--ignore-case"]))
    wild = rng.random() < 0.1
    locale = rng.choice(LOCALES)
    utf8 = locale.endswith("UTF-8")
    session = {
        "number": number, "kind": kind, "lines": lines, "options": options, "wild": wild, "size": random_size(rng),
        "term": rng.choice(TERMS), "locale": locale, "code_page": rng.choice(CODE_PAGES) if rng.random() < 0.15 else None,
    }
    steps = []
    if lines is not None and rng.random() < 0.1:
        session["name"] = None  # pel asks for a name
        if wild and rng.random() < 0.5:
            steps.append(("bytes", [rng.randrange(256) for _ in range(rng.randrange(0, 30))] + [0x0D]))
        else:
            steps.append(("keys", [rng.choice(["=doc.txt", "=doc.txt", "=nothing.txt"]), "Enter"]))
    else:
        session["name"] = "missing.txt" if lines is None else "doc.txt"
    for _ in range(rng.randrange(2, 25)):
        roll = rng.random()
        if roll < 0.6:
            steps.append(("keys", [rng.choice(WILD_KEYS) for _ in range(50)] if wild else _burst(rng)))
        elif roll < 0.8:
            size = (rng.randrange(2, 220), rng.randrange(2, 80)) if wild else random_size(rng)
            steps.append(("resize", size))
        else:
            steps.append(("keys", [rng.choice(["F2", "F5"])]))
            if wild:
                steps.append(("bytes", [rng.randrange(256) for _ in range(rng.randrange(1, 60))] + [0x0D]))
            else:
                steps.append(("keys", _typed(rng, utf8, lines)))
                if rng.random() < 0.9:
                    steps.append(("keys", ["Enter"]))
    session["steps"] = steps
    # Keys typed ahead, drawn apart too: under -L before pel starts, on a
    # document that its first step reads whole (-L serves each key after a
    # step of the reading, on what has been read, where the headless
    # machine has read all); without it with the document coming through
    # a FIFO whose writer stalls once, after a share of it, for a while.
    ahead_rng = random.Random(f"{seed}:{number}:typed ahead")
    large = bool({"-L", "--large"} & set(options))
    session["typed_ahead"], session["stream"] = [], None
    one_step = lines is not None and sum(map(len, lines)) < 1 << 20
    if not wild and session["name"] == "doc.txt" and (one_step or not large) and ahead_rng.random() < 0.2:
        session["typed_ahead"] = _typed_ahead(ahead_rng, utf8, lines)
        if not large:
            session["stream"] = (ahead_rng.random(), ahead_rng.uniform(0.2, 1.0))
    _grow(random.Random(f"{seed}:{number}:growing"), session, lines, wild)
    session["ending"] = rng.choice([None, None] + SIGNAL_KEYS)
    session["ending_count"] = rng.randrange(1, 40)
    return session


def _grow(rng, session, lines, wild):
    """Some sessions follow their document (-f) as it grows: its first lines
    are there at the start, and the rest come in pieces between the steps,
    each appended, or written after the file was cut short or renamed away
    (a log rotated)."""
    if wild or session["name"] != "doc.txt" or session["typed_ahead"] or not lines or rng.random() >= 0.12:
        return
    session["options"] = session["options"] + [rng.choice(["-f", "--follow"])]
    cuts = sorted(rng.sample(range(len(lines) + 1), min(len(lines) + 1, rng.randrange(2, 6))))
    session["start_lines"] = cuts[0]
    steps = session["steps"]
    places = sorted(rng.randrange(len(steps) + 1) for _ in cuts[1:])
    pieces = [(rng.choices(["append", "cut", "rotate"], [8, 1, 1])[0], first, last)
              for first, last in zip(cuts, cuts[1:])]
    for place, piece in reversed(list(zip(places, pieces))):
        steps.insert(place, ("piece", piece))


def piece_command(piece, path):
    """The shell command that brings `piece` (how, first line, last line),
    its bytes in the file `path`, to doc.txt in the current folder."""
    how = piece[0]
    if how == "cut":
        return f": > doc.txt && cat '{path}' >> doc.txt"
    if how == "rotate":
        return f"mv doc.txt doc.txt.1 && cat '{path}' > doc.txt"
    return f"cat '{path}' >> doc.txt"


def told_to_headless(step):
    """Whether pel_headless_screen can be told this step."""
    kind, what = step
    if kind in ("resize", "piece"):
        return True
    return kind == "keys" and all(k.startswith("=") or k in HEADLESS_KEYS for k in what)


# Steps as text, for a command line: steps between " / ", keys between
# blanks, text after "=" with %-escapes, a resize as COLUMNSxROWS, bytes
# after "#" in hexadecimal, a piece of a growing document as
# +HOW:FIRST:LAST (its lines).


def steps_text(steps):
    words = []
    for kind, what in steps:
        if kind == "keys":
            words.append(" ".join(f"={urllib.parse.quote(k[1:], safe='')}" if k.startswith("=") else k
                                  for k in what))
        elif kind == "resize":
            words.append(f"{what[0]}x{what[1]}")
        elif kind == "piece":
            words.append(f"+{what[0]}:{what[1]}:{what[2]}")
        else:
            words.append("#" + bytes(what).hex())
    return " / ".join(words)


def parse_steps(text):
    steps = []
    for word in text.split(" / ") if text.strip() else []:
        word = word.strip()
        if word.startswith("#"):
            steps.append(("bytes", list(bytes.fromhex(word[1:]))))
        elif word.startswith("+"):
            how, first, last = word[1:].split(":")
            steps.append(("piece", (how, int(first), int(last))))
        elif "x" in word and word.replace("x", "", 1).isdigit():
            columns, rows = word.split("x")
            steps.append(("resize", (int(columns), int(rows))))
        else:
            steps.append(("keys", [f"={urllib.parse.unquote(k[1:])}" if k.startswith("=") else k
                                   for k in word.split()]))
    return steps
