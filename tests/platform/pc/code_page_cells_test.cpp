// The cells of characters in the code pages: the table a code page's
// characters are looked up in holds what the rules give one character at
// a time, and no character becomes a control byte.
#include <gtest/gtest.h>

#include <memory>
#include <span>

#include "platform/pc/code_page_cells.h"
#include "platform/pc/code_pages.h"

namespace {

TEST(CodePageCells, TableHoldsWhatTheRulesGive) {
    auto table = std::make_unique<CellTable>();
    for (const CodePage& code_page : code_pages()) {
        SCOPED_TRACE(code_page.number);
        fill_cell_table(*table, code_page);
        int differing = 0;
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            const uint8_t cell = table->cells[c];
            differing += cell != code_page_cell(code_page, c) ? 1 : 0;
            // A cell is shown: never a control byte or 127.
            differing += cell != no_cell && (cell < 32 || cell == 127) ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
    }
}

// A table filled a block at a time, as characters are first looked up,
// after another code page filled it whole: each block filled holds what
// the rules give, each other one no cell at all, until it is filled too.
TEST(CodePageCells, BlocksFilledOneAtATime) {
    auto table = std::make_unique<CellTable>();
    const std::span<const CodePage> all = code_pages();
    ASSERT_GE(all.size(), 2U);
    fill_cell_table(*table, all.front());
    const CodePage& code_page = all.back();
    start_cell_table(*table, code_page);
    const auto differing = [&] {
        int count = 0;
        for (char32_t c = 0; c < 0x10000; ++c) {
            const bool filled = table->filled[c / cell_block_size];
            const uint8_t wanted = !filled ? no_cell : code_page_cell(code_page, c);
            count += table->cells[c] != wanted ? 1 : 0;
        }
        return count;
    };
    const int blocks = static_cast<int>(table->filled.size());
    for (int block = blocks - 1; block > 0; block -= 2) {
        fill_cell_block(*table, static_cast<char32_t>(block) * cell_block_size + 17);
    }
    EXPECT_EQ(differing(), 0);
    for (char32_t c = 0; c < 0x10000; c += 2 * cell_block_size) {
        fill_cell_block(*table, c);
    }
    EXPECT_EQ(differing(), 0);
}

TEST(CodePageCells, EachCodePageCharacterIsItsOwnByte) {
    for (const CodePage& code_page : code_pages()) {
        SCOPED_TRACE(code_page.number);
        for (int byte = 128; byte < 256; ++byte) {
            const char32_t character = code_page.characters[static_cast<std::size_t>(byte)];
            if (character != U' ') {
                EXPECT_EQ(code_page_cell(code_page, character), byte) << "byte " << byte;
            }
        }
    }
}

} // namespace
