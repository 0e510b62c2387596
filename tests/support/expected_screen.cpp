// Expected screens: painting onto a copy of the cells, and comparing.
#include "tests/support/expected_screen.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>

#include "platform/pc/registers.h"
#include "platform/pc/video_memory.h"

namespace {

// Cells lie row after row, so on an 80-column screen row 1, column 5 is index 85. The width comes
// from the machine as it is now, so the cells must belong to a screen of the current size. Callers
// keep the column inside the row: column 80 of row 0 would also give 80, the first cell of row 1.
std::size_t cell_index(int row, int column) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(screen_columns()) +
           static_cast<std::size_t>(column);
}

// The checked access of at() throws when a position lies past the last cell, so a misplaced text
// or box fails the test instead of writing elsewhere.
uint16_t& cell(std::vector<uint16_t>& cells, int row, int column) { return cells.at(cell_index(row, column)); }

std::string characters(const std::vector<uint16_t>& cells, int row) {
    std::string text;
    for (int column = 0; column < screen_columns(); ++column) {
        text += static_cast<char>(low(cells.at(cell_index(row, column))));
    }
    return text;
}

std::string attributes(const std::vector<uint16_t>& cells, int row) {
    std::string text;
    for (int column = 0; column < screen_columns(); ++column) {
        char hex[4];
        // Two digits, a space and the closing zero fill the four bytes. Each cell takes three
        // characters, so a difference at offset 15 of the string is in column 5.
        std::snprintf(hex, sizeof hex, "%02X ", high(cells.at(cell_index(row, column))));
        text += hex;
    }
    return text;
}

} // namespace

void paint_text(std::vector<uint16_t>& cells, int row, int column, uint8_t attr, const std::string& text) {
    for (const char c : text) {
        cell(cells, row, column++) = word(attr, static_cast<uint8_t>(c));
    }
}

void paint_box(std::vector<uint16_t>& cells, int top, int left, int bottom, int right, uint8_t attr) {
    // The fill comes first because it blanks the whole rectangle, edges included; the frame is
    // then written over it.
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            cell(cells, row, column) = word(attr, ' ');
        }
    }
    // The edges leave out the corners: a box from column 10 to 14 gets its horizontal line in
    // columns 11 to 13.
    for (int column = left + 1; column < right; ++column) {
        cell(cells, top, column) = word(attr, 196);
        cell(cells, bottom, column) = word(attr, 196);
    }
    for (int row = top + 1; row < bottom; ++row) {
        cell(cells, row, left) = word(attr, 179);
        cell(cells, row, right) = word(attr, 179);
    }
    cell(cells, top, left) = word(attr, 218);
    cell(cells, top, right) = word(attr, 191);
    cell(cells, bottom, left) = word(attr, 192);
    cell(cells, bottom, right) = word(attr, 217);
}

void expect_screen(const std::vector<uint16_t>& expected, const std::vector<uint16_t>& actual) {
    // A size mismatch ends the comparison here, before the rows are indexed with one common width.
    ASSERT_EQ(expected.size(), actual.size());
    for (int row = 0; row < screen_rows(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(characters(expected, row), characters(actual, row));
        EXPECT_EQ(attributes(expected, row), attributes(actual, row));
    }
}
