// The tables that say what a character of a UTF-8 text becomes in a code
// page that lacks it (generated, unicode_tables.cpp): the nearest
// characters some code page has, the characters that take no cell, and the
// letters that a letter and a combining mark make together. Each is sorted
// by its first field.
#pragma once

#include <array>
#include <span>

struct Fold {
    char32_t character;              // a character some code page lacks
    std::array<char32_t, 2> nearest; // what stands for it, best first; 0 for none
};

struct CharacterRange {
    char32_t first; // the first character of the range
    char32_t last;  // its last, included
};

struct Composition {
    char32_t letter;   // the letter before the mark
    char32_t mark;     // the combining mark after it
    char32_t composed; // the one letter they make
};

std::span<const Fold> folds();
// Combining marks, format characters such as zero-width spaces, joiners
// and the byte-order mark, and the control characters 80h to 9Fh.
std::span<const CharacterRange> characters_without_cell();
// Sorted by letter, then by mark.
std::span<const Composition> compositions();
