// Framed boxes over the page: the frame and the cleared inside cell for
// cell, the page around them untouched, and boxes cut at the edge of a
// screen smaller than the one they were placed for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "console/display.h"
#include "platform/headless/headless_displays.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "popups/popups.h"
#include "tests/support/machine_log.h"
#include "tests/support/session.h"

namespace {

constexpr uint8_t fill = 0x40;
constexpr uint8_t frame = 0x4E;

struct Box {
    int16_t top, left, bottom, right;
};

// What a cell of the box holds: a frame character, or 0 for the cleared
// inside.
uint8_t frame_character(const Box& b, int row, int column) {
    const bool top = row == b.top;
    const bool bottom = row == b.bottom;
    const bool left = column == b.left;
    const bool right = column == b.right;
    if (top && left)
        return 218;
    if (top && right)
        return 191;
    if (bottom && left)
        return 192;
    if (bottom && right)
        return 217;
    if (top || bottom)
        return 196;
    if (left || right)
        return 179;
    return 0;
}

// Checks every cell of the screen: the box as drawn on `shown` (the box cut
// to the screen), everything else as it was in `before`.
void expect_box(const Box& shown, const std::vector<uint16_t>& before) {
    const std::vector<uint16_t> after = all_cells();
    int wrong = 0;
    std::size_t k = 0;
    for (int row = 0; row <= screen.last_row; ++row) {
        for (int column = 0; column < screen.columns; ++column, ++k) {
            uint16_t expected = before[k];
            if (row >= shown.top && row <= shown.bottom && column >= shown.left && column <= shown.right) {
                const uint8_t c = frame_character(shown, row, column);
                expected = c == 0 ? word(fill, ' ') : word(frame, c);
            }
            if (after[k] != expected && ++wrong <= 5) {
                ADD_FAILURE() << "cell (" << row << ", " << column << ") is " << std::hex << after[k] << ", not "
                              << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

void start(int columns, int rows, Display display = Display::vga_colour, uint8_t video_mode = 3) {
    fresh_session(columns, rows, video_mode);
    headless_display(display);
    open_document(write_document("box.txt", numbered_lines(60)));
}

TEST(Box, FrameAndClearedInsideCellForCell) {
    const Box boxes[] = {
        {6, 3, 20, 70},  // the prompts and the not-found notice
        {2, 3, 20, 70},  // the help panel
        {6, 10, 20, 70}, // the file-too-big notice
        {10, 5, 11, 30}, // two rows: no sides
        {0, 0, 24, 79},  // the whole screen
        {4, 8, 9, 10},   // three columns: an edge of one character
        {4, 8, 9, 9},    // two columns: corners alone, no edge
    };
    for (const Display display : {Display::vga_colour, Display::cga, Display::mda}) {
        for (const Box& b : boxes) {
            SCOPED_TRACE(testing::Message() << "box " << b.top << "," << b.left << "," << b.bottom << "," << b.right
                                            << " display " << static_cast<int>(display));
            start(80, 25, display, display == Display::mda ? 7 : 3);
            const std::vector<uint16_t> before = all_cells();
            draw_box(b.top, b.left, b.bottom, b.right, fill, frame);
            expect_box(b, before);
        }
    }
}

TEST(Box, DrawingLeavesTheCursorShapeAndTheSaveAreaAlone) {
    start(80, 25);
    std::fill(screen_copy.begin(), screen_copy.end(), uint8_t{0xA5});
    const uint16_t shape = peek16(bda_segment, bda_cursor_shape);
    machine_log().port_writes.clear();

    draw_box(6, 3, 20, 70, fill, frame);

    EXPECT_EQ(peek16(bda_segment, bda_cursor_shape), shape);
    EXPECT_TRUE(std::all_of(screen_copy.begin(), screen_copy.end(), [](uint8_t b) { return b == 0xA5; }));
    EXPECT_TRUE(machine_log().port_writes.empty());
}

struct SmallScreen {
    int columns;
    int rows;
};

// On a screen narrower than 71 columns or shorter than 21 rows the box is
// cut at the last column and row, and its frame closes along that edge;
// nothing wraps into the next row and nothing lands beyond the screen. A
// box that starts below the last row is not drawn at all.
TEST(Box, CutAtTheEdgeOfASmallerScreen) {
    const SmallScreen screens[] = {{40, 25}, {70, 25}, {80, 20}, {80, 15}, {40, 12}, {64, 8}, {80, 6}};
    const Box boxes[] = {{6, 3, 20, 70}, {2, 3, 20, 70}, {6, 10, 20, 70}};
    for (const SmallScreen s : screens) {
        for (const Box& b : boxes) {
            SCOPED_TRACE(testing::Message()
                         << s.columns << " x " << s.rows << ", box from row " << b.top << " column " << b.left);
            start(s.columns, s.rows);
            const std::vector<uint16_t> before = all_cells();
            const uint32_t video = uint32_t{screen.video_segment} << 4;
            const std::size_t bytes = static_cast<std::size_t>(s.columns) * static_cast<std::size_t>(s.rows) * 2;
            std::fill_n(pc.memory.begin() + video + bytes, 256, uint8_t{0x5A});

            draw_box(b.top, b.left, b.bottom, b.right, fill, frame);

            const Box shown{b.top, b.left, std::min<int16_t>(b.bottom, static_cast<int16_t>(s.rows - 1)),
                            std::min<int16_t>(b.right, static_cast<int16_t>(s.columns - 1))};
            expect_box(shown, before);
            EXPECT_TRUE(std::all_of(pc.memory.begin() + video + bytes, pc.memory.begin() + video + bytes + 256,
                                    [](uint8_t m) { return m == 0x5A; }));
        }
    }
}

} // namespace
