#!/usr/bin/env python3
"""Writes platform/pc/code_page_tables.cpp: for each code page pel knows,
the character of every byte, an ASCII stand-in for it, and the byte of
each character from 80h up, sorted by character; and
platform/pc/unicode_tables.cpp: what the characters of a UTF-8 text become
in the code pages when a code page lacks them.

The characters of bytes 128 to 255 come from Python's codecs. Bytes 0 to 31
and 127 are pel's own pictures in every code page, as a PC's font draws
them, where the codecs have control codes. A byte a code page leaves
undefined shows as a blank and types nothing.

The small letters, for searches that take letters in either case: a byte
whose character is a capital letter (one whose lower case is another single
character whose upper case it is) becomes the byte of that lower case where
the code page has it; every other byte stays itself. A pair never joins an
ASCII byte to another, and a small letter has one capital at most.

The stand-ins, for terminals that cannot show the characters: code page
437's are written out below by hand; any other code page's character takes
the stand-in code page 437 gives the same character, else the letter it is
built on (its base letter, or the first letter of its name), else a few
symbols by hand.

A character a code page lacks becomes the nearest one it has, from the
folds: the character composed of the first two of its compatibility
decomposition (NFKD), else the first of them, when that is a letter, digit
or punctuation; a short list by hand gives the plain forms of typographic
quotes, dashes and spaces. The characters that take no cell are the
combining marks, the format characters (zero-width spaces and joiners, the
byte-order mark) and the control characters 80h to 9Fh; the compositions
say which letter and combining mark make which letter, so that a letter
followed by a mark becomes the composed letter where the code page has it.
Run it again after changing it:      tools/codepages/generate.py
Check that the output is up to date: tools/codepages/generate.py --check
"""

import re
import sys
import unicodedata
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUTPUT = ROOT / "platform/pc/code_page_tables.cpp"
UNICODE_OUTPUT = ROOT / "platform/pc/unicode_tables.cpp"

# Number and what the code page was made for, in order of number.
CODE_PAGES = [
    (437, "United States"),
    (737, "Greek"),
    (775, "Baltic"),
    (850, "Western European"),
    (852, "Central European"),
    (855, "Cyrillic"),
    (857, "Turkish"),
    (860, "Portuguese"),
    (861, "Icelandic"),
    (862, "Hebrew"),
    (863, "Canadian French"),
    (865, "Nordic"),
    (866, "Russian"),
    (869, "Modern Greek"),
]

# The PC's pictures of the control bytes; byte 0 is a blank.
LOW_PICTURES = (" \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
                "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")
DELETE_PICTURE = "\u2302"

# Code page 437's stand-ins, 16 to a line: dingbats become '*', accented
# letters their base letter, single lines '|' and '-', the double
# horizontal '=', every corner and junction '+', shades and blocks '#'.
CP437_STAND_INS = ("".join([
    " oo*****ooo*****",
    "><|!PS_|^v><L-^v",
    " !\"#$%&'()*+,-./",
    "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO",
    "PQRSTUVWXYZ[\\]^_",
    "`abcdefghijklmno",
    "pqrstuvwxyz{|}~^",
    "CueaaaaceeeiiiAA",
    "EaAooouuyOUcLYPf",
    "aiounNao?--%%!<>",
    "###|++++++|+++++",
    "++++-++++++++=++",
    "+++++++++++#####",
    "aBGpSsutFOOd8fen",
    "=+><()/~o..vn2# ",
]))

# Symbols of other code pages that code page 437 lacks.
SYMBOL_STAND_INS = {
    "\u00a4": "*", "\u00a6": "|", "\u00a8": '"', "\u00a9": "c", "\u00ad": "-", "\u00ae": "R", "\u00af": "-",
    "\u00b3": "3", "\u00b4": "'", "\u00b8": ",", "\u00b9": "1", "\u00be": "3", "\u00d7": "x", "\u02c7": "v",
    "\u02d8": "u", "\u02d9": ".", "\u02db": ",", "\u02dd": '"', "\u0384": "'", "\u0385": '"', "\u2015": "-",
    "\u2017": "_", "\u2018": "'", "\u2019": "'", "\u201c": '"', "\u201d": '"', "\u201e": '"', "\u2116": "N",
}

# Letters whose name does not begin with the Latin letter they sound as.
LETTER_NAME_STAND_INS = {
    "IE": "e", "IO": "e", "E": "e", "EL": "l", "EM": "m", "EN": "n", "ER": "r", "ES": "s", "EF": "f", "YERU": "y",
    "HARD SIGN": '"', "SOFT SIGN": "'", "ETH": "d", "THORN": "t",
}


# Typographic punctuation and spaces as their plain forms, and a few signs
# as the nearest ones, in order of preference: the first the code page has.
PLAIN_FORMS = {
    "\u2010": "-", "\u2011": "-", "\u2012": "-", "\u2013": "-", "\u2014": "-", "\u2015": "-", "\u2212": "-",
    "\u2018": "'", "\u2019": "'", "\u201a": "'", "\u201b": "'", "\u2032": "'", "\u2039": "<", "\u203a": ">",
    "\u201c": '"', "\u201d": '"', "\u201e": '"', "\u201f": '"', "\u2033": '"', "\u00ab": '"', "\u00bb": '"',
    "\u2002": " ", "\u2003": " ", "\u2004": " ", "\u2005": " ", "\u2006": " ", "\u2007": " ", "\u2008": " ",
    "\u2009": " ", "\u200a": " ", "\u202f": " ", "\u205f": " ", "\u3000": " ", "\u2022": "\u2219\u00b7*",
    "\u00d7": "x", "\u00a9": "c", "\u00ae": "R",
}


def characters(number):
    """The 256 characters of a code page."""
    table = []
    for byte in range(256):
        if byte < 32:
            table.append(LOW_PICTURES[byte])
        elif byte == 127:
            table.append(DELETE_PICTURE)
        else:
            table.append(bytes([byte]).decode(f"cp{number}", errors="replace").replace("\ufffd", " "))
    return table


def letter_stand_in(character):
    base = unicodedata.normalize("NFD", character)[0]
    if base.isascii() and base.isalpha():
        return base
    match = re.search(r"\b(CAPITAL |SMALL |)LETTER (.+?)(?: WITH .*)?$", unicodedata.name(character, ""))
    if not match:
        return None
    case, letter_name = match.groups()
    stand_in = LETTER_NAME_STAND_INS.get(letter_name) or LETTER_NAME_STAND_INS.get(letter_name.split()[-1])
    stand_in = stand_in or letter_name.split()[-1][0].lower()
    return stand_in.upper() if case == "CAPITAL " else stand_in


def stand_ins(table, cp437):
    """An ASCII stand-in for each character of a code page."""
    of_cp437 = {c: CP437_STAND_INS[b] for b, c in reversed(list(enumerate(cp437)))}
    result = []
    for character in table:
        stand_in = of_cp437.get(character) or SYMBOL_STAND_INS.get(character) or letter_stand_in(character)
        if stand_in is None:
            sys.exit(f"no ASCII stand-in for U+{ord(character):04X} {unicodedata.name(character, '')}")
        result.append(stand_in)
    return "".join(result)


def small_letters(table):
    """Each byte's small letter in a code page, as bytes."""
    byte_of = {c: b for b, c in reversed(list(enumerate(table))) if b >= 32 and b != 127 and (c != " " or b == 32)}
    result = []
    with_capital = set()
    for byte, character in enumerate(table):
        lower = character.lower()
        small = byte_of.get(lower) if len(lower) == 1 and lower != character and lower.upper() == character else None
        if small is None or byte < 32 or byte == 127:
            small = byte
        if (small < 128) != (byte < 128):
            sys.exit(f"the case pair {byte:02X} {small:02X} joins ASCII to another byte")
        if small != byte and small in with_capital:
            sys.exit(f"the small letter {small:02X} has two capitals")
        if small != byte:
            with_capital.add(small)
        result.append(small)
    return result


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def generate():
    cp437 = characters(437)
    out = [
        "// The code pages' tables, written by tools/codepages/generate.py from",
        "// Python's codecs and pel's own pictures of the control bytes: run the",
        "// script again rather than editing them here.",
        '#include "platform/pc/code_pages.h"',
        "",
        "#include <array>",
        "",
        "namespace {",
        "",
        "// clang-format off",
    ]
    for number, _ in CODE_PAGES:
        pairs = sorted({c: b for b, c in reversed(list(enumerate(characters(number)))) if b >= 128}.items())
        defined = [(ord(c), b) for c, b in pairs if c != " "]
        out.append(f"constexpr std::array<CharacterByte, {len(defined)}> cp{number}_bytes = {{{{")
        for row in range(0, len(defined), 8):
            out.append("   " + "".join(f" {{0x{c:04X}, 0x{b:02X}}}," for c, b in defined[row:row + 8]))
        out.append("}};")
    out.append(f"constexpr std::array<CodePage, {len(CODE_PAGES)}> tables = {{{{")
    for number, name in CODE_PAGES:
        table = characters(number)
        out.append(f"    {{{number}, {c_string(name)}, {{")
        for row in range(0, 256, 8):
            out.append("        " + " ".join(f"0x{ord(c):04X}," for c in table[row:row + 8]) + f" // {row:02X}")
        out.append("    }, {")
        text = stand_ins(table, cp437)
        for row in range(0, 256, 64):
            out.append("        " + c_string(text[row:row + 64]))
        out.append(f"    }}, cp{number}_bytes, {{")
        smalls = small_letters(table)
        for row in range(0, 256, 16):
            out.append("        " + " ".join(f"0x{b:02X}," for b in smalls[row:row + 16]) + f" // {row:02X}")
        out.append("    }},")
    out += [
        "}};",
        "// clang-format on",
        "",
        "} // namespace",
        "",
        "std::span<const CodePage> code_pages() { return tables; }",
        "",
    ]
    return "\n".join(out)


def cell_characters():
    """Every character that is a cell of some code page: bytes 32 to 255 but
    127 and the bytes a code page leaves undefined."""
    found = set()
    for number, _ in CODE_PAGES:
        for byte, character in enumerate(characters(number)):
            if byte >= 32 and byte != 127 and (character != " " or byte == 32):
                found.add(character)
    return found


def all_characters():
    return (chr(c) for c in range(0x80, 0x110000) if not 0xD800 <= c < 0xE000)


def takes_no_cell(character):
    return unicodedata.category(character) in ("Mn", "Me", "Cf") or "\x80" <= character <= "\x9f"


def nearest(character, cells):
    """The characters, at most two, that stand for one a code page lacks."""
    if character in PLAIN_FORMS:
        return [c for c in PLAIN_FORMS[character] if c in cells][:2]
    decomposed = unicodedata.normalize("NFKD", character)
    if decomposed == character:
        return []
    candidates = [unicodedata.normalize("NFC", decomposed[:2]), decomposed[0]]
    found = []
    for candidate in candidates:
        if len(candidate) == 1 and candidate != character and candidate in cells and candidate not in found and \
                unicodedata.category(candidate)[0] in "LNP":
            found.append(candidate)
    return found


def ranges(characters):
    """Consecutive characters as (first, last) pairs."""
    result = []
    for c in sorted(ord(c) for c in characters):
        if result and result[-1][1] == c - 1:
            result[-1][1] = c
        else:
            result.append([c, c])
    return result


def compositions(cells):
    """(letter, mark, composed) for each canonical pair of two whose
    composed letter is a cell of some code page."""
    result = []
    for character in all_characters():
        decomposition = unicodedata.decomposition(character)
        if not decomposition or decomposition.startswith("<"):
            continue
        parts = [chr(int(part, 16)) for part in decomposition.split()]
        if len(parts) == 2 and character in cells and unicodedata.normalize("NFC", "".join(parts)) == character:
            result.append((ord(parts[0]), ord(parts[1]), ord(character)))
    return sorted(result)


def generate_unicode():
    cells = cell_characters()
    folds = []
    no_cell = []
    for character in all_characters():
        if takes_no_cell(character):
            no_cell.append(character)
        elif candidates := nearest(character, cells):
            folds.append((ord(character), [ord(c) for c in candidates] + [0] * (2 - len(candidates))))
    out = [
        "// What the characters of a UTF-8 text become in the code pages, written",
        "// by tools/codepages/generate.py from Python's unicodedata (Unicode",
        f"// {unicodedata.unidata_version}) and its short list of plain forms: run the script again",
        "// rather than editing them here.",
        '#include "platform/pc/unicode_tables.h"',
        "",
        "#include <array>",
        "",
        "namespace {",
        "",
        "// clang-format off",
        f"constexpr std::array<Fold, {len(folds)}> fold_table = {{{{",
    ]
    for row in range(0, len(folds), 4):
        out.append("   " + "".join(f" {{0x{c:04X}, {{0x{a:04X}, 0x{b:04X}}}}}," for c, (a, b) in folds[row:row + 4]))
    out += ["}};", "", f"constexpr std::array<CharacterRange, {len(ranges(no_cell))}> no_cell_table = {{{{"]
    spans = ranges(no_cell)
    for row in range(0, len(spans), 6):
        out.append("   " + "".join(f" {{0x{a:04X}, 0x{b:04X}}}," for a, b in spans[row:row + 6]))
    pairs = compositions(cells)
    out += ["}};", "", f"constexpr std::array<Composition, {len(pairs)}> composition_table = {{{{"]
    for row in range(0, len(pairs), 4):
        out.append("   " + "".join(f" {{0x{a:04X}, 0x{b:04X}, 0x{c:04X}}}," for a, b, c in pairs[row:row + 4]))
    out += [
        "}};",
        "// clang-format on",
        "",
        "} // namespace",
        "",
        "std::span<const Fold> folds() { return fold_table; }",
        "std::span<const CharacterRange> characters_without_cell() { return no_cell_table; }",
        "std::span<const Composition> compositions() { return composition_table; }",
        "",
    ]
    return "\n".join(out)


def main():
    outputs = {OUTPUT: generate(), UNICODE_OUTPUT: generate_unicode()}
    if sys.argv[1:] == ["--check"]:
        for path, text in outputs.items():
            if path.read_text() != text:
                sys.exit(f"{path} is not what {sys.argv[0]} writes: run it again")
        return
    for path, text in outputs.items():
        path.write_text(text)


if __name__ == "__main__":
    main()
