"""The PC's cells in a terminal's output: each glyph read back as its byte
in the code page pel shows and each colour as a PC colour, so that a pane's
capture becomes a screen of (byte, foreground, background) cells, comparable
with the headless machine's. The glyphs and the VGA's colours are written
out here on their own (the IBM PC's glyphs for the control bytes, Python's
codecs for the rest), so that a wrong entry in pel's tables shows as a
wrong cell."""

import functools
import re


_LOW_GLYPHS = (" \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
               "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")


def _glyph(byte, code_page):
    if byte < 32:
        return _LOW_GLYPHS[byte]
    if byte == 127:
        return "\u2302"
    character = bytes([byte]).decode(f"cp{code_page}", errors="replace")
    # The no-break space is a blank on the screen, and so is a byte the code
    # page leaves undefined.
    return " " if character in ("\u00a0", "\ufffd") else character


@functools.cache
def glyphs(code_page=437):
    """What each byte shows as in the code page."""
    return [_glyph(b, code_page) for b in range(256)]


@functools.cache
def byte_of_glyph(code_page=437):
    """The byte of each glyph: a control byte's picture only where the code
    page has not the same character of its own, and a blank is 32."""
    found = {g: b for b, g in reversed(list(enumerate(glyphs(code_page)))) if b >= 32 and g != " "}
    for b, g in enumerate(glyphs(code_page)[:32]):
        found.setdefault(g, b)
    found[" "] = 32
    return found


@functools.cache
def blank_bytes(code_page=437):
    return {b for b, g in enumerate(glyphs(code_page)) if g == " "}


# Colours. ANSI numbers red 1 and blue 4, the PC red 4 and blue 1.


def pc_colour(ansi):
    """The PC colour (0-15) of an ANSI colour index (0-15)."""
    base = ansi & 7
    return (base & 2) | ((base & 1) << 2) | ((base >> 2) & 1) | (ansi & 8)


# The PC's colours as a VGA shows them, by PC colour, and the colour of a
# 256-colour terminal's cube and grey ramp nearest each.
VGA = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
       (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
       (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
       (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]
VGA_256 = [16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231]

# The forms a colour can come in: one of the sixteen ANSI colours (30-37,
# 90-97, 40-47, 100-107, or 38;5 and 48;5 below 16), a direct colour
# (38;2;R;G;B, 48;2;R;G;B) or one of the 256 (38;5;N, 48;5;N from 16 up).
ANSI, DIRECT, INDEXED = "ANSI", "direct", "256-colour"


class _Pen:
    """The SGR state while a captured row is read: ANSI indexes or None for
    the sixteen colours, and a colour of another form as (form, value)."""

    def __init__(self, form=ANSI):
        self.form = form  # the form the colours are to come in; another is odd
        self.reset()

    def reset(self):
        self.fg = None
        self.bg = None
        self.bold = False
        self.reverse = False
        self.odd = None  # a colour form that the PC cannot have come from

    def apply(self, params):
        parts = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(parts):
            p = parts[i]
            if p == 0:
                self.reset()
            elif p == 1:
                self.bold = True
            elif p == 22:
                self.bold = False
            elif p == 7:
                self.reverse = True
            elif p == 27:
                self.reverse = False
            elif 30 <= p <= 37:
                self.fg = p - 30
            elif 90 <= p <= 97:
                self.fg = p - 90 + 8
            elif p == 39:
                self.fg = None
            elif 40 <= p <= 47:
                self.bg = p - 40
            elif 100 <= p <= 107:
                self.bg = p - 100 + 8
            elif p == 49:
                self.bg = None
            elif p in (38, 48):
                colour, taken = self._extended(parts[i + 1:])
                if colour is None:
                    self.odd = params
                    i = len(parts)
                else:
                    if p == 38:
                        self.fg = colour
                    else:
                        self.bg = colour
                    i += taken
            i += 1

    def _extended(self, rest):
        """The colour after a 38 or 48, and how many parameters it takes;
        None when it is not the form expected or not one the PC has."""
        if len(rest) >= 2 and rest[0] == 5 and rest[1] < 16:
            return (rest[1] if self.form == ANSI else None), 2
        if len(rest) >= 2 and rest[0] == 5 and self.form == INDEXED and rest[1] in VGA_256:
            return (INDEXED, VGA_256.index(rest[1])), 2
        if len(rest) >= 4 and rest[0] == 2 and self.form == DIRECT and tuple(rest[1:4]) in VGA:
            return (DIRECT, VGA.index(tuple(rest[1:4]))), 4
        return None, 0

    def colours(self):
        """The PC foreground and background, None where the terminal's default."""
        odd = self.odd
        if any(isinstance(c, int) for c in (self.fg, self.bg)) and self.form != ANSI:
            odd = "one of the sixteen ANSI colours"
        if self.bold and isinstance(self.fg, tuple):
            odd = "bold with a colour that is not brightened"
        fg = self._pc(self.fg, 8 if self.bold else 0)
        bg = self._pc(self.bg, 0)
        if odd is not None:
            fg, bg = f"foreground of {odd!r}", f"background of {odd!r}"
        return (bg, fg) if self.reverse else (fg, bg)

    def shades(self):
        """What a terminal without colours shows of a cell: bold, reverse."""
        return ("bold" if self.bold else None), ("reverse" if self.reverse else None)

    @staticmethod
    def _pc(colour, bright):
        if colour is None:
            return None
        if isinstance(colour, tuple):
            return colour[1]
        return pc_colour(colour | bright)


# Screens. A cell is (byte, foreground, background); byte None is a
# character that no PC byte shows as.


class Screen:
    def __init__(self, cells, cursor, state=None, code_page=437):
        self.cells = cells  # rows of cells
        self.cursor = cursor  # (row, column, visible)
        self.state = state  # what the headless program was doing
        self.code_page = code_page  # what the bytes show as
        self.notes = []  # the lines the program wrote on standard error as it ended

    @property
    def rows(self):
        return len(self.cells)

    @property
    def columns(self):
        return len(self.cells[0]) if self.cells else 0

    def text(self, row):
        shown = glyphs(self.code_page)
        return "".join("\ufffd" if b is None else shown[b] for b, _, _ in self.cells[row])

    def attribute(self, row, column):
        """The PC attribute of a cell; None where the terminal's own colours are."""
        _, fg, bg = self.cells[row][column]
        return (bg << 4) | fg if isinstance(fg, int) and isinstance(bg, int) else None

    def dump(self):
        return "\n".join(f"{r:2} |{self.text(r)}|" for r in range(self.rows))


def look(cell, code_page=437):
    """What the user sees of a cell: a blank or a glyph the same colour as
    its background shows nothing but the background."""
    byte, fg, bg = cell
    if byte in blank_bytes(code_page) or (fg == bg and fg is not None):
        return (32, None, bg)
    return cell


def parse_capture(text, columns, code_page=437, colours=True, form=ANSI):
    """The rows of `capture-pane -p -e -N` as cells; without `colours`, as
    a terminal without colours shows them: the foreground "bold" or None,
    the background "reverse" or None. A colour that is not of the form
    given reads as an odd colour, which no PC cell has."""
    bytes_of = byte_of_glyph(code_page)
    pen = _Pen(form)
    rows = []
    for line in text.split("\n"):
        cells = []
        for piece in re.split(r"(\x1b\[[0-9;:]*m|\x1b[^\[])", line):
            if piece.startswith("\x1b["):
                pen.apply(piece[2:-1])
            elif piece.startswith("\x1b"):
                pen.odd = repr(piece)
            else:
                fg, bg = pen.colours() if colours else pen.shades()
                cells.extend((bytes_of.get(ch), fg, bg) for ch in piece)
        cells = cells[:columns]
        cells += [(32, None, None)] * (columns - len(cells))
        rows.append(cells)
    return rows
