// What a character of a UTF-8 text becomes in a code page, one cell at
// most: the code page's byte for it; else the byte of the nearest
// character it has (a letter without its accent, a plain quote for a
// typographic one); no cell at all for a combining mark or a character
// that takes no room; else "?". A cell is never a control byte.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/code_pages.h"

constexpr uint8_t no_cell = 0;
constexpr uint8_t unknown_cell = '?';

// The cell of any character; ASCII is itself.
uint8_t code_page_cell(const CodePage& code_page, char32_t character);

// The letter that `letter` and the combining `mark` after it make; 0 when
// they make none.
char32_t composed_letter(char32_t letter, char32_t mark);

// The cells of U+0000 to U+FFFF in one code page, each the one
// `code_page_cell` gives, for looking up a character at a time. A table
// may be filled a block of characters at a time, each as one of them is
// first looked up: the whole table is 64 KiB of memory touched for the
// first time, which costs more than decoding a page of most documents.
constexpr char32_t cell_block_size = 0x1000;
struct CellTable {
    const CodePage* code_page = nullptr;                  // the code page the cells are for
    std::array<uint8_t, 0x10000> cells{};                 // by character; `no_cell` throughout a block not filled
    std::array<bool, 0x10000 / cell_block_size> filled{}; // the blocks filled
};

// The table is for `code_page`, and none of its blocks is filled.
void start_cell_table(CellTable& table, const CodePage& code_page);
// The block that holds `character` filled.
void fill_cell_block(CellTable& table, char32_t character);
// Every block filled, for `code_page`.
void fill_cell_table(CellTable& table, const CodePage& code_page);
