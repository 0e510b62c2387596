// The title row's fields: "Lines     1 to    21 of 16000" in its places
// while the numbers fit in five digits; beyond, each number takes the
// digits it needs, the fields reach further left and the file name gives
// way, the code page's tag staying after what is left of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "console/display.h"
#include "control/frame.h"
#include "control/reading.h"
#include "tests/support/session.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

struct TitleCase {
    const char* name;
    int columns;
    int16_t code_page;
    int64_t first, last, total;
    std::string row; // the title row, right-trimmed blanks kept
};

std::string padded(const std::string& text, int columns) {
    return text + std::string(static_cast<std::size_t>(columns) - text.size(), ' ');
}

constexpr char long_name[] = "/VAR/LOG/A-LONG-FOLDER-NAME/AND-A-LONG-FILE-NAME.LOG";

TEST(TitleFields, WidenForNumbersOfMoreThanFiveDigits) {
    const int64_t billion = 1000000000;
    const TitleCase cases[] = {
        {"16000 lines, 80 columns", 80, 437, 1, 21, 16000, padded("NOTES.TXT", 51) + "Lines     1 to    21 of 16000"},
        {"99999 lines, the end", 80, 437, 99979, 99999, 99999,
         padded("NOTES.TXT", 51) + "Lines 99979 to 99999 of 99999"},
        {"100000 lines, the top", 80, 437, 1, 21, 100000, padded("NOTES.TXT", 50) + "Lines     1 to    21 of 100000"},
        {"100000 lines, the end", 80, 437, 99980, 100000, 100000,
         padded("NOTES.TXT", 49) + "Lines 99980 to 100000 of 100000"},
        {"10^9 lines, 80 columns", 80, 437, billion - 20, billion, billion,
         std::string(long_name).substr(0, 37) + "Lines 999999980 to 1000000000 of 1000000000"},
        {"10^9 lines, 132 columns", 132, 437, billion - 20, billion, billion,
         padded(long_name, 89) + "Lines 999999980 to 1000000000 of 1000000000"},
        {"10^9 lines, a code page named", 80, 866, 1, 21, billion,
         "/VAR/LOG/A-LONG-FOLDER-NAME/AND-A-LONG- CP866 Lines     1 to    21 of 1000000000"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_session(c.columns, 25);
        screen.columns = static_cast<int16_t>(c.columns);
        reading.code_page = c.code_page;
        const char* name = c.row.starts_with("NOTES") ? "NOTES.TXT" : long_name;
        std::memcpy(file_name.data(), name, std::strlen(name) + 1);
        on_title_fields_moved(draw_title_row_again);
        view.first_shown = c.first;
        view.last_shown = c.last;
        view.total_shown = c.total;
        draw_title_row_again();
        EXPECT_EQ(row_text(0), padded(c.row, c.columns));
        // The range alone again, after a move that keeps the widths.
        write_range_field();
        EXPECT_EQ(row_text(0), padded(c.row, c.columns));
    }
}

// Scrolling back from six digits to five draws the row anew: nothing is
// left of the wider fields.
TEST(TitleFields, NarrowAgainWhenTheNumbersShrink) {
    fresh_session(80, 25);
    screen.columns = 80;
    std::memcpy(file_name.data(), "NOTES.TXT", 10);
    on_title_fields_moved(draw_title_row_again);
    view.total_shown = 99999;
    view.first_shown = 99979;
    view.last_shown = 100000;
    draw_title_row_again();
    view.last_shown = 99999;
    write_range_field();
    EXPECT_EQ(row_text(0), padded("NOTES.TXT", 51) + "Lines 99979 to 99999 of 99999");
}

} // namespace
