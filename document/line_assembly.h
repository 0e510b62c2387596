// Turning the document's bytes into display lines: a TAB becomes two cells
// (byte 255 and a blank), control bytes and 127 vanish, a line is wrapped
// at 132 characters. Each finished line goes to the assembly's taker: the
// loader's stores it in the line table, the large document's index notes
// where it ends, and the builder of a large document's line keeps its text.
//
// `assemble_bytes` is the one way from a document's bytes to its display
// lines: the loader, the count of a large document and the rebuilding of
// one of its lines all go through it, and so does the decoding of UTF-8
// that comes before the rules, which serves all three. Only the count of a
// large document passes it by, for lines of printable ASCII alone (bytes 32
// to 126 up to an LF), which decoding leaves as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "document/colour_escapes.h"
#include "document/utf8_decoder.h"

constexpr int tab_fill = 2; // the cells a TAB becomes

struct LineAssembly;

// Takes the complete line of `length` characters at `text` (NUL-terminated
// only when it was assembled in `line`); `end` is the document offset just
// after the byte that completed it, where the next line starts. False
// stops the assembly: the bytes after that line are not examined.
using LineTaker = bool (*)(LineAssembly& assembly, const char* text, int length, uint64_t end);

// One assembly of lines from bytes given piece by piece.
struct LineAssembly {
    LineTaker take_line = nullptr;
    int16_t line_pos = 0; // the length of the line being assembled in `line`
    // Whether the byte examined last completed a line, so that an input
    // that ends before its size says lets its last byte complete its line.
    bool last_byte_ended_line = true;
    bool stopped = false;  // the taker said stop
    uint64_t examined = 0; // the document offset after the byte examined last
    // The decoder when the bytes are read as UTF-8: the cells it makes of
    // them are assembled, and the taker's `end` counts cells, not bytes.
    Utf8Decoder* decoder = nullptr;
    std::array<char, 134> line{}; // the line being assembled, when it needs a rule
    // -R: the reader of the escape sequences, whose text is what is
    // assembled; the taker's `end` then counts the text's bytes.
    EscapeReader* escapes = nullptr;
    // Whether the attribute of each cell is kept: the escapes' colours,
    // and those of the decoder's overstrikes.
    bool colours_kept = false;
    uint8_t text_attr = 0;              // the attribute of a cell that has no colour of its own
    uint8_t chosen_attribute = 0;       // the one the escapes chose for the text now, `text_attr` without them
    uint8_t attribute = 0;              // the attribute of the cells being taken now: the chosen one, overstruck or not
    int16_t settled = 0;                // the cells at the start of `line` whose attributes are noted
    bool mixed = false;                 // they are in `colours`; else they are all `uniform`
    uint8_t uniform = 0;                // the attribute of all of them, while not mixed
    std::array<uint8_t, 134> colours{}; // the attributes of the cells of `line`, one a cell
    // The attributes of the line the taker is given, one a cell; nullptr
    // when all its cells are in `text_attr`.
    const uint8_t* line_colours = nullptr;
};

// The bytes are read through `escapes` (-R), whose colours the lines keep
// when `keep_colours` (each line starts in `text_attr`); a count of lines
// needs only the text.
void read_escapes(LineAssembly& assembly, EscapeReader& escapes, uint8_t text_attr, bool keep_colours);
// The lines keep the colours of the decoder's overstrikes: bold in the
// bright form of the colour, underline in light cyan, or yellow where the
// colour is cyan already.
void keep_overstrike_colours(LineAssembly& assembly, uint8_t text_attr);

// Whether the taker's `end` counts cells, not the document's bytes: the
// bytes are decoded, or their escapes taken out.
inline bool counts_cells(const LineAssembly& assembly) {
    return assembly.decoder != nullptr || assembly.escapes != nullptr;
}

// Examines `count` bytes that start at document offset `offset`; when
// `holds_last` they end with the document's last byte, which completes
// its line in any case. Nothing more is examined once the taker said stop.
void assemble_bytes(LineAssembly& assembly, const uint8_t* bytes, std::size_t count, uint64_t offset, bool holds_last);
// The input ended before its size said, or had no size: the byte examined
// last completes its line as the document's last byte would have.
void finish_unended_line(LineAssembly& assembly);
