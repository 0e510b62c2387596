// Where the display lines of a large document start, as byte offsets into
// the document. The index keeps a place every so many lines, and the lines
// between two places are counted again from the bytes when one of them is
// asked for: a document of 8-byte lines costs its index a few hundredths
// of a byte a line, not four bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// Line `line` is the first line that starts at `offset`, and a count from
// there, as if the document began there, makes the lines from it on.
struct Place {
    int64_t line;    // the line
    uint64_t offset; // where it starts
};

// Lines in a row that end at one offset (lines counted in decoded cells
// may share one).
struct EndRun {
    uint64_t end;  // where they end
    int64_t lines; // how many they are
};

// A document keeps a place once this many lines have passed since the
// last, at the first end then that no line before had.
constexpr int64_t place_spacing = 256;

// Where a count notes its lines' ends: the document's index, which keeps
// only its places, or the ends of a stretch counted again, kept whole.
struct LineEnds {
    bool keeps_places = false; // the document's index
    int64_t lines = 0;         // the lines noted
    uint64_t last_end = 0;     // where the last of them ends; 0 for none
    std::deque<Place> places;  // the document's places, the first for line 0
    std::vector<EndRun> runs;  // a stretch's ends, in order
};

// The document's index, which a count from the document's start notes
// into.
LineEnds& document_line_ends();

// Line `ends.lines` ends at `end`, which is where the next line starts.
// Ends are noted in order, none below the one before. False, with nothing
// noted, when memory has run out.
bool note_line_end(LineEnds& ends, uint64_t end);
// The same for `count` ends in order, as many calls would note them, but
// faster; false when memory ran out before all were noted.
bool note_line_ends(LineEnds& ends, const uint64_t* list, std::size_t count);
// The same for the lines that the LFs marked in `lfs` end, one bit a byte
// from document offset `base` on, each ending after its LF.
bool note_lines_of_lfs(LineEnds& ends, uint64_t base, uint64_t lfs);
// The end of the last line noted becomes `end`, which is no lower than the
// end before it and starts a source line. There is a last line.
void amend_last_line_end(LineEnds& ends, uint64_t end);

// The lines of `after`, a document's index counted from where the last
// line of `ends` ends (its first place there, for its line 0), follow
// those of `ends`, their places with them. False, with nothing added,
// when memory has run out.
bool append_line_ends(LineEnds& ends, const LineEnds& after);

// The lines of the document noted so far.
int64_t indexed_lines();
// Where line i starts: 0 for the first line, else the end of the line
// before. 0 <= i <= indexed_lines().
uint64_t indexed_line_start(int64_t i);
// The line that holds the byte at `offset`: the first whose end lies above
// it; `indexed_lines()` when none does.
int64_t indexed_line_at(uint64_t offset);
// The memory the index takes.
uint64_t line_index_bytes();
// The index empty again, its storage given back.
void reset_line_index();
