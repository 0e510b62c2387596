// Drawing the view on the headless machine: the shown part of each line
// from the left column, the empty document, the one-line scrolls, the
// range field, the highlighting while a search is on, and the rows that
// drawing never touches.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/display.h"
#include "document/line_table.h"
#include "platform/pc/video_memory.h"
#include "search/search_state.h"
#include "tests/support/session.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// A line of `length` characters that differ from their neighbours.
std::string pattern(int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        text += static_cast<char>('!' + i % 94);
    }
    return text;
}

std::string range_field(int first, int last) {
    char text[32];
    std::snprintf(text, sizeof text, "%5d to %5d", first, last);
    return text;
}

void expect_row(int row, const std::string& text) {
    const int columns = screen_columns();
    EXPECT_EQ(row_text(row), text + blanks(columns - static_cast<int>(text.size()))) << "row " << row;
    for (int column = 0; column < columns; ++column) {
        ASSERT_EQ(attr_at(row, column), colours.text_attr) << "row " << row << " column " << column;
    }
}

// Shows lines top to bottom with the numbers the caller gives, as a move of
// the view would, and draws them as a whole.
void show(int16_t top, int16_t bottom) {
    view.top_line = top;
    view.bottom_line = bottom;
    view.first_shown = static_cast<int16_t>(top + 1);
    view.last_shown = static_cast<int16_t>(bottom + 1);
    draw_page(2);
}

// The shown part of a line is its characters from the left column, at most
// a row of them; a line no longer than the left column leaves a blank row.
TEST(PageRendering, ShowsEachLineFromTheLeftColumnForAtMostARow) {
    const std::vector<std::string> lines = {
        "",          pattern(59),  pattern(60),           pattern(61),
        pattern(80), pattern(132), pattern(131) + "\xff "}; // a TAB at 131 gives 133
    std::string document;
    for (std::size_t i = 0; i < 5; ++i) {
        document += lines[i];
        document += '\n';
    }
    // Lines of 132 characters or more end themselves, by the wrap.
    document += lines[5];
    document += pattern(131);
    document += '\t';
    for (const int columns : {80, 132}) {
        for (const int16_t left : {int16_t{0}, int16_t{60}}) {
            SCOPED_TRACE(std::to_string(columns) + " columns from column " + std::to_string(left));
            fresh_session(columns, 25);
            open_document(write_document("widths.txt", document));
            view.left_column = left;
            show(0, static_cast<int16_t>(lines.size() - 1));

            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::string& text = lines[i];
                const std::string shown = text.size() > static_cast<std::size_t>(left)
                                              ? text.substr(static_cast<std::size_t>(left), columns)
                                              : "";
                expect_row(2 + static_cast<int>(i), shown);
            }
        }
    }
}

TEST(PageRendering, TheEmptyDocumentShowsTheRangeOneToZeroOverABlankTextArea) {
    fresh_session();
    open_document(write_document("empty.txt", ""));
    draw_page(2);

    EXPECT_EQ(row_text(0, 51, 29), "Lines     1 to     0 of     0");
    for (int column = 57; column <= 70; ++column) {
        EXPECT_EQ(attr_at(0, column), colours.title_attr) << column;
    }
    for (int row = 2; row <= 22; ++row) {
        expect_row(row, "");
    }
}

// The rows that drawing leaves alone: the title row but for the range
// field, both rules and the status row.
std::vector<uint16_t> untouched_cells() {
    std::vector<uint16_t> cells;
    for (int row : {0, 1, 23, 24}) {
        for (int column = 0; column < 80; ++column) {
            if (row != 0 || column < 57 || column > 70) {
                cells.push_back(video_cell(row, column));
            }
        }
    }
    return cells;
}

enum class Draw { page, bottom_line, top_line };

void draw(Draw how) {
    switch (how) {
    case Draw::page: draw_page(2); break;
    case Draw::bottom_line: draw_bottom_line(); break;
    case Draw::top_line: draw_top_line(); break;
    }
}

struct ScrollCase {
    const char* name;
    int16_t top_before, bottom_before;
    int16_t top_after, bottom_after;
    Draw how;
    int first_row_line; // the number of the line on row 2
    int lines_shown;    // rows from row 2 that show a line; the rest are blank
};

// A one-line move changes the view first and draws second; near the end the
// last line stays the bottom line, and rows below it stay blank.
TEST(PageRendering, OneLineScrollsLeaveEveryRowShowingItsLine) {
    const ScrollCase cases[] = {
        {"down", 0, 20, 1, 21, Draw::bottom_line, 2, 21},
        {"up", 5, 25, 4, 24, Draw::top_line, 5, 21},
        {"down with the last line in view", 25, 29, 26, 29, Draw::bottom_line, 27, 4},
        {"down to the last line alone", 28, 29, 29, 29, Draw::bottom_line, 30, 1},
        {"up with the last line in view", 26, 29, 25, 29, Draw::top_line, 26, 5},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_session();
        open_document(write_document("thirty.txt", numbered_lines(30)));
        show(c.top_before, c.bottom_before);
        const std::vector<uint16_t> frame = untouched_cells();

        view.top_line = c.top_after;
        view.bottom_line = c.bottom_after;
        view.first_shown = static_cast<int16_t>(c.top_after + 1);
        view.last_shown = static_cast<int16_t>(c.bottom_after + 1);
        draw(c.how);

        for (int row = 2; row <= 22; ++row) {
            const int k = row - 2;
            expect_row(row, k < c.lines_shown ? "line " + std::to_string(c.first_row_line + k) : "");
        }
        EXPECT_EQ(row_text(0, 57, 14), range_field(c.top_after + 1, c.bottom_after + 1));
        EXPECT_EQ(untouched_cells(), frame);
    }
}

// While a search is on, every draw ends with every occurrence on every
// visible row highlighted, not only on the row just drawn.
TEST(PageRendering, EveryDrawHighlightsTheSearchTextWhileASearchIsOn) {
    const struct {
        const char* name;
        Draw how;
        int16_t top_before, top_after;
    } cases[] = {
        {"page", Draw::page, 0, 0},
        {"bottom line", Draw::bottom_line, 0, 1},
        {"top line", Draw::top_line, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_session();
        open_document(write_document("thirty.txt", numbered_lines(30)));
        show(c.top_before, static_cast<int16_t>(c.top_before + 20));
        std::snprintf(search.search_text.data(), search.search_text.size(), "%s", "ne 1");
        set_search_active(true);

        view.top_line = c.top_after;
        view.bottom_line = static_cast<int16_t>(c.top_after + 20);
        view.first_shown = static_cast<int16_t>(c.top_after + 1);
        view.last_shown = static_cast<int16_t>(c.top_after + 21);
        draw(c.how);

        for (int row = 2; row <= 22; ++row) {
            const std::string line = "line " + std::to_string(c.top_after + row - 1);
            const bool holds = line.rfind("line 1", 0) == 0;
            for (int column = 0; column < 8; ++column) {
                const bool lit = holds && column >= 2 && column < 6;
                EXPECT_EQ(attr_at(row, column), lit ? colours.highlight_attr : colours.text_attr)
                    << line << " column " << column;
            }
        }
    }
}

} // namespace
