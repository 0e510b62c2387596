// Counting the display lines of a large document as its bytes are read,
// each line's end noted in the line index: the lines `assemble_bytes`
// gives, found at the speed of memory where a line is printable ASCII.
#pragma once

#include <cstddef>
#include <cstdint>

#include "document/line_assembly.h"
#include "document/line_index.h"

// While the bytes are decoded the assembly's lines are counted in cells,
// which tell no offset: a line that the wrap ends is noted as ending where
// its source line starts (where the next line is rebuilt from, skipping the
// lines before it), and only the line an LF ends at the offset after it.
struct LineCount {
    LineAssembly assembly;            // for the lines that need the rules
    LineEnds* ends = nullptr;         // where the lines' ends are noted
    bool at_source_line_start = true; // the byte examined last was an LF, or none was
    uint64_t source_line_start = 0;   // where the source line being counted starts
    uint64_t counted = 0;             // the document offset after the bytes counted so far
};

// Prepares `count` for a new document: its lines go to the document's line
// index.
void start_line_count(LineCount& count);
// Counts the lines of `size` bytes read at document offset `offset`; when
// `holds_last` they end with the document's last byte. Stops early, the
// assembly stopped, when memory runs out for the index.
void count_lines(LineCount& count, const uint8_t* bytes, std::size_t size, uint64_t offset, bool holds_last);
// The input ended before its size said, or had no size: its last line is
// complete.
void finish_line_count(LineCount& count);
// A count of the lines from a line's start on, read as the document's
// count reads them (decoded, its escapes taken out, as it does), with
// what it reads by of its own.
struct StretchCount {
    LineCount count;      // the count, its assembly using the two below
    Utf8Decoder decoder;  // the count's own decoder, when the document is decoded
    EscapeReader escapes; // its own reader of the escapes, under -R
};
// How the document's count reads its bytes, which a count of a stretch
// reads them by too.
struct StretchReading {
    bool decoded = false;  // as UTF-8
    bool escapes = false;  // its escapes taken out (-R)
    uint8_t text_attr = 0; // the attribute the escapes' reader starts with
};
StretchReading document_stretch_reading();
// Prepares `stretch` to count from document offset `from`, where a line
// starts, into `ends`, reading as `reading` says.
void start_stretch_count(StretchCount& stretch, uint64_t from, LineEnds& ends, const StretchReading& reading);
// The ends of the lines of the document's bytes from `from`, where a line
// starts, to `to`, counted again as the document's count, read as its
// count reads it, made them from `from` on: into `ends`. The last line is
// missing where the document's end completed it without an LF.
void recount_lines(uint64_t from, uint64_t to, LineEnds& ends);
