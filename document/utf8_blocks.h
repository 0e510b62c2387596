// Between the UTF-8 decoder's rules (document/utf8_decoder.cpp) and the
// loop that goes through the bytes a block at a time
// (document/utf8_blocks.cpp): what each calls of the other, and the bytes
// both know.
#pragma once

#include <cstddef>
#include <cstdint>

#include "document/utf8_decoder.h"
#include "platform/pc/code_page_cells.h"

constexpr uint8_t backspace = 8;
constexpr uint8_t first_shown = 32;
constexpr uint8_t delete_byte = 127;

// The cells gathered go to the sink: all of them, or all but those that
// may still change.
void give(Utf8Decoder& d, const CellSink& take, bool keep_last);
// The ASCII bytes at `bytes`, none of them a backspace, join the cells
// gathered as they are: the last ones of a run that goes to the sink
// straight from the bytes, which a backspace may still go back over.
void hold_ascii(Utf8Decoder& d, const uint8_t* bytes, std::size_t count);
// How many of the `count` bytes at the end of `bytes` a backspace could go
// back over: the shown ones after the last control byte, at most
// `backspace_reach`.
std::size_t reachable_tail(const uint8_t* bytes, std::size_t count);

// One byte by the rules, after the bytes before it.
void take_byte(Utf8Decoder& d, uint8_t b, const CellSink& take);

// The blocks decode into the cells of `table` from now on, just filled for
// another code page; it stays where it is.
void fill_block_tables(const CellTable& table);
// Fills the table of byte pairs, where the blocks now go a byte pair at a
// time and it is not filled yet.
void fill_pair_cells_if_used();
