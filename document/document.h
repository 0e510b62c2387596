// The document as the viewer reads it, whichever way it was loaded: the
// number of its display lines, the text of each, and the search for a
// text. By default the lines are the line table's; a large document keeps
// only where each line starts and builds the lines asked for from its
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "document/text_match.h"

// The bytes a large document's search reads at a time: a quarter of a
// processor's second-level cache, so that the bytes the system copies in
// are still there when they are looked through.
constexpr std::size_t large_search_window = std::size_t{256} << 10;

// The display lines of the document (so far, while loading).
int64_t document_lines();
// The text of line i, NUL-terminated, at most 133 characters. A large
// document's stays valid while fewer than 128 other lines are asked for.
const char* document_line(int64_t i);
// The attributes of the cells of line i, one a cell, or nullptr when all
// are in the text colour; valid as long as `document_line(i)`'s text.
const uint8_t* document_line_colours(int64_t i);
// The first line from `from` on whose text holds the text of `match`, as
// it compares, or `document_lines()` when none does.
int64_t find_line_holding(const TextMatch& match, int64_t from);
// The built lines forgotten, as at program start.
void reset_built_lines();
