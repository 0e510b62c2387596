// The cells of characters in the code pages: the table a code page's
// characters are looked up in holds what the rules give one character at
// a time, and no character becomes a control byte.
#include <gtest/gtest.h>

#include <memory>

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
