// Reading bytes as UTF-8 into the code page's bytes, one byte a cell, so
// that the line table, drawing and search see a document in the code page
// whatever it was written in. A character the code page lacks becomes the
// nearest it has, or "?" (platform/pc/code_page_cells.h); a byte that is
// not UTF-8 is taken as the code page's own byte, as without decoding; an
// overstrike (a character, a backspace and a character, as text
// formatters write bold and underline) becomes the character written last.
//
// The bytes may come in pieces of any size: the decoder keeps what a
// piece's end cut off. Its state is empty after each LF, so that decoding
// from a line's first byte with a fresh decoder gives that line's cells.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/pc/code_pages.h"

// Where the cells go, a piece at a time: the line assembly while loading.
using CellSink = std::function<void(const uint8_t* cells, std::size_t count)>;

constexpr std::size_t decoded_cells_size = 4096; // the cells the decoder gathers before giving them on

struct Utf8Decoder {
    std::array<uint8_t, 4> sequence{}; // the bytes so far of a character the last piece cut off
    int sequence_length = 0;           // how many of them there are
    int sequence_needs = 0;            // the bytes its first byte says it has
    // The cells not yet given to the sink. The last of them stays behind
    // while a combining mark or a backspace after it may still change it.
    std::array<uint8_t, decoded_cells_size> cells{};
    std::size_t cell_count = 0;  // how many of them there are
    bool last_is_cell = false;   // the last of them is a cell, not a control byte
    char32_t last_character = 0; // its character, which a mark may compose with; 0 for none
    bool overstruck = false;     // a backspace followed it: the next cell takes its place
};

// Makes `code_page` the one characters are decoded into.
void prepare_decoding(const CodePage& code_page);

// Decodes `count` bytes; every cell they settle goes to `take`.
void decode_utf8(Utf8Decoder& decoder, const uint8_t* bytes, std::size_t count, const CellSink& take);
// The cells held back go to `take` now, as they are: what comes next is
// in another colour, and changes none of them.
void give_held_cells(Utf8Decoder& decoder, const CellSink& take);
// The bytes have ended: what was held back or cut off goes to `take`.
void finish_utf8(Utf8Decoder& decoder, const CellSink& take);

// The instructions stretches of ASCII and two-byte characters are decoded
// with, narrowest first: each gives the same cells.
enum class BlockInstructions { byte_pairs, shuffles, long_shuffles, wide };
// Decodes with none wider than `widest` (the widest the processor has is
// the default), so that each way can be tested on a processor that has it.
void limit_block_instructions(BlockInstructions widest);

// A whole text, such as a file name, in the cells of `code_page`.
std::string utf8_to_code_page(std::string_view text, const CodePage& code_page);
