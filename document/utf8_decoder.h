// Reading bytes as UTF-8 into the code page's bytes, one byte a cell, so
// that the line table, drawing and search see a document in the code page
// whatever it was written in. A character the code page lacks becomes the
// nearest it has, or "?" (platform/pc/code_page_cells.h); a byte that is
// not UTF-8 is taken as the code page's own byte, as without decoding.
//
// Overstrikes, as text formatters write bold and underline: a backspace
// goes back one cell, over the cells since the last control byte and at
// most `backspace_reach` of them, and the cells that follow take the
// places of those it went back over. A cell written over the same
// character is bold; one written over an underscore, or an underscore
// written over it, is underlined and keeps its character; one written over
// another character replaces it.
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

#include "platform/pc/code_page_cells.h"
#include "platform/pc/code_pages.h"

// Where the cells go, a piece at a time: the line assembly while loading.
using CellSink = std::function<void(const uint8_t* cells, std::size_t count)>;

constexpr std::size_t decoded_cells_size = 4096; // the cells the decoder gathers before giving them on
constexpr std::size_t backspace_reach = 32;      // the cells a run of backspaces can go back over

// What overstriking made of a cell.
enum class Overstrike : uint8_t {
    none,     // not overstruck, or by another character
    bold,     // written over the same character
    underline // written over an underscore, or an underscore written over it
};

struct Utf8Decoder {
    std::array<uint8_t, 4> sequence{}; // the bytes so far of a character the last piece cut off
    int sequence_length = 0;           // how many of them there are
    int sequence_needs = 0;            // the bytes its first byte says it has
    // The cells not yet given to the sink. The last of them, and the cells
    // before it up to a control byte and `backspace_reach` in all, stay
    // behind while a combining mark or a backspace may still change them.
    std::array<uint8_t, decoded_cells_size> cells{};
    std::size_t cell_count = 0;    // how many of them there are
    bool last_is_cell = false;     // the last of them is a cell, not a control byte
    char32_t last_character = 0;   // its character, which a mark may compose with; 0 for none
    bool overstruck = false;       // backspaces went back over cells: the next cell takes a place among them
    std::size_t overstrike_at = 0; // the place the next cell takes, while overstruck
    // What overstriking made of each cell below `marks_until`; the cells
    // from there on are not overstruck.
    std::array<Overstrike, decoded_cells_size> marks{};
    std::size_t marks_until = 0;
    Overstrike mark_of_given = Overstrike::none; // what the cells the sink is given now are
};

// Makes `code_page` the one characters are decoded into.
void prepare_decoding(const CodePage& code_page);
// The cell of each character from U+0000 to U+FFFF in that code page,
// every block of the table filled.
const CellTable& decoding_cells();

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
