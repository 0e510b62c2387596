// Where the display lines of a large document end, as byte offsets into
// the document: four bytes a line and nothing else, so that the index of a
// document of 80-byte lines takes a twentieth of its size.
#pragma once

#include <cstddef>
#include <cstdint>

// Line i ends at the offset just after the byte that completed it, where
// line i + 1 starts. Ends are noted in order, none below the one before
// (lines counted in decoded cells may share one).
// False, with nothing noted, when memory has run out.
bool note_line_end(uint64_t end);
// The same for `count` ends in order, as many calls would note them, but
// faster; false when memory ran out before all were noted.
bool note_line_ends(const uint64_t* ends, std::size_t count);
// The end of the last line noted becomes `end`, which is no lower than the
// end before it. There is a last line.
void amend_last_line_end(uint64_t end);
// The lines noted so far.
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
