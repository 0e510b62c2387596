#!/usr/bin/env python3
"""Writes platform/pc/code_page_tables.cpp: for each code page pel knows,
the character of every byte and an ASCII stand-in for it.

The characters of bytes 128 to 255 come from Python's codecs. Bytes 0 to 31
and 127 are pel's own pictures in every code page, as a PC's font draws
them, where the codecs have control codes. A byte a code page leaves
undefined shows as a blank and types nothing.

The stand-ins, for terminals that cannot show the characters: code page
437's are written out below by hand; any other code page's character takes
the stand-in code page 437 gives the same character, else the letter it is
built on (its base letter, or the first letter of its name), else a few
symbols by hand.

Run it again after changing it:      tools/codepages/generate.py
Check that the output is up to date: tools/codepages/generate.py --check
"""

import re
import sys
import unicodedata
from pathlib import Path

OUTPUT = Path(__file__).resolve().parents[2] / "platform/pc/code_page_tables.cpp"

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
        f"constexpr std::array<CodePage, {len(CODE_PAGES)}> tables = {{{{",
    ]
    for number, name in CODE_PAGES:
        table = characters(number)
        out.append(f"    {{{number}, {c_string(name)}, {{")
        for row in range(0, 256, 8):
            out.append("        " + " ".join(f"0x{ord(c):04X}," for c in table[row:row + 8]) + f" // {row:02X}")
        out.append("    }, {")
        text = stand_ins(table, cp437)
        for row in range(0, 256, 64):
            out.append("        " + c_string(text[row:row + 64]))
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


def main():
    text = generate()
    if sys.argv[1:] == ["--check"]:
        if OUTPUT.read_text() != text:
            sys.exit(f"{OUTPUT} is not what {sys.argv[0]} writes: run it again")
        return
    OUTPUT.write_text(text)


if __name__ == "__main__":
    main()
