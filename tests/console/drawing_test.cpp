// Clearing the screen, scrolling windows and repeated characters through
// the video BIOS.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/console.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_memory.h"
#include "tests/support/session.h"

namespace {

// Differs from the 02h and 30h fills used below, so a cell's attribute tells whether it still
// holds painted text or was blanked.
constexpr uint8_t painted = 0x1F;

// Row r is filled with the letter 'a' + r, so that every row can be told
// from the others after it has moved.
void paint_rows() {
    // The rows run from 'a' at row 0 to 'y' at row 24. Each needs its own set_cursor, because
    // put_char_repeat fills from the cursor and leaves it where it was.
    for (int16_t row = 0; row < 25; ++row) {
        set_cursor(row, 0);
        put_char_repeat(static_cast<int16_t>('a' + row), 80, painted);
    }
}

TEST(ClearScreen, BlanksEveryCellInLightGreyAndHomesTheCursor) {
    const struct { int columns, rows; } sizes[] = {{80, 25}, {132, 50}, {80, 24}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.columns << "x" << s.rows);
        fresh_session(s.columns, s.rows);
        for (int16_t row = 0; row < s.rows; ++row) {
            set_cursor(row, 0);
            // Fills the whole screen with a character and an attribute that differ from the blank
            // cell, so that a cell the clearing misses shows.
            put_char_repeat('#', static_cast<int16_t>(s.columns), 0x4E);
        }
        // Moves the cursor away from the corner, since otherwise the homing could not be seen.
        set_cursor(9, 9);

        // The first argument is the index of the last row, 24 for 25 rows, while the second is the
        // number of columns.
        clear_screen(static_cast<int16_t>(s.rows - 1), static_cast<int16_t>(s.columns));

        for (const uint16_t cell : all_cells()) {
            // A blank (20h) in the low byte and attribute 07h in the high byte. The assertion ends
            // the test at the first wrong cell instead of reporting thousands.
            ASSERT_EQ(cell, 0x0720);
        }
        expect_cursor(0, 0);
    }
}

// The letters afterwards must number bottom - top + 1, because the test indexes them by row - top.
struct ScrollCase {
    const char* name;
    int16_t top, left, bottom, right, lines, function;
    // The letters of rows top to bottom afterwards, a blank for a row brought in.
    std::string rows_after;
};

// Rows 2 to 8 start as "cdefghi". Up one drops the c and brings in a blank at the bottom, "defghi
// "; down three keeps only "cdef" under three blanks. A count of 0, or 9 lines in this window of 7
// rows, leaves nothing but blanks.
const ScrollCase scroll_cases[] = {
    {"up one", 2, 0, 8, 79, 1, scroll_up, "defghi "},
    {"down one", 2, 0, 8, 79, 1, scroll_down, " cdefgh"},
    {"up three", 2, 0, 8, 79, 3, scroll_up, "fghi   "},
    {"down three", 2, 0, 8, 79, 3, scroll_down, "   cdef"},
    {"count 0 clears", 2, 0, 8, 79, 0, scroll_up, "       "},
    {"more lines than the window", 2, 0, 8, 79, 9, scroll_down, "       "},
    {"a window inside the row", 5, 10, 9, 20, 2, scroll_up, "hij  "},
    {"a window inside the row down", 5, 10, 9, 20, 2, scroll_down, "  fgh"},
    {"a single row", 4, 0, 4, 79, 1, scroll_up, " "},
    {"the text area down one", 2, 0, 22, 79, 1, scroll_down, " cdefghijklmnopqrstuv"},
};

TEST(ScrollWindow, MovesTheWindowsRowsAndBlanksTheRowsBroughtInWithTheFill) {
    for (const ScrollCase& c : scroll_cases) {
        SCOPED_TRACE(c.name);
        fresh_session();
        paint_rows();
        set_cursor(1, 1);

        scroll_window(c.top, c.left, c.bottom, c.right, c.lines, c.function, 0x02);

        // Goes over the whole screen and not just the window, so a scroll that touches a cell
        // outside it fails too.
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                const bool inside = row >= c.top && row <= c.bottom && column >= c.left && column <= c.right;
                const char letter =
                    inside ? c.rows_after[static_cast<std::size_t>(row - c.top)] : static_cast<char>('a' + row);
                // A blank stands for a row brought in, which must carry the fill 02h; a letter
                // must have kept its painted attribute when it moved.
                const uint8_t attr = letter == ' ' ? 0x02 : painted;
                ASSERT_EQ(video_cell(row, column), word(attr, static_cast<uint8_t>(letter)))
                    << "row " << row << " column " << column;
            }
        }
        expect_cursor(1, 1);
    }
}

TEST(ScrollWindow, AWindowReachingPastTheScreenStopsAtItsEdges) {
    fresh_session();
    paint_rows();

    // The bottom row 40 and right column 140 lie outside the 80 by 25 screen, so only rows 20 to
    // 24 and columns 70 to 79 may be blanked.
    scroll_window(20, 70, 40, 140, 0, scroll_up, 0x30);

    EXPECT_EQ(row_text(19, 70, 10), "tttttttttt");
    EXPECT_EQ(row_text(24, 60, 20), "yyyyyyyyyy          ");
    EXPECT_EQ(attr_at(24, 79), 0x30);
    // Offset 4000 is the first byte behind the 25 rows of 80 two-byte cells.
    EXPECT_EQ(peek16(0xB800, 25 * 80 * 2), 0) << "nothing lands past the screen";
}

struct RepeatCase {
    const char* name;
    int16_t row, column, count;
    int first_index, cells; // the cells filled, in reading order
};

// Row 3, column 78 is cell 318, so five characters fill cells 318 to 322: two in row 3 and three
// in row 4. From cell 1990 a count of 500 fills only the ten cells up to 1999, the last on the
// screen.
const RepeatCase repeat_cases[] = {
    {"a whole row", 1, 0, 80, 80, 80},
    {"one frame character", 6, 3, 1, 6 * 80 + 3, 1},
    {"on into the next row", 3, 78, 5, 3 * 80 + 78, 5},
    {"stops at the last cell", 24, 70, 500, 24 * 80 + 70, 10},
    {"count 0 writes nothing", 5, 5, 0, 0, 0},
    {"a negative count writes nothing", 5, 5, -3, 0, 0},
};

TEST(PutCharRepeat, FillsCountCellsFromTheCursorAndLeavesTheCursor) {
    for (const RepeatCase& c : repeat_cases) {
        SCOPED_TRACE(c.name);
        fresh_session();
        set_cursor(c.row, c.column);

        put_char_repeat(205, c.count, 0x04);

        for (int index = 0; index < 25 * 80; ++index) {
            // The end is exclusive, so a case with 0 cells expects none to be filled, whatever its
            // first index.
            const bool filled = index >= c.first_index && index < c.first_index + c.cells;
            // 205 is CDh, which with attribute 04h makes the cell 04CDh; each other cell must
            // still be the blank of a fresh session.
            ASSERT_EQ(video_cell(index / 80, index % 80), filled ? 0x04CD : 0x0720) << "cell " << index;
        }
        expect_cursor(c.row, c.column);
    }
}

} // namespace
