// A framed box: the rectangle cleared in the fill attribute, then a
// single-line frame of code page 437 characters through the video BIOS.
// Boxes sit at fixed places made for 80 x 25; on a smaller screen a box is
// cut at the last row and column, and its frame closes along that edge.
#include <algorithm>

#include "console/console.h"
#include "console/display.h"
#include "popups/popups.h"

namespace {

constexpr int16_t horizontal = 196;
constexpr int16_t vertical = 179;
constexpr int16_t top_left = 218;
constexpr int16_t top_right = 191;
constexpr int16_t bottom_left = 192;
constexpr int16_t bottom_right = 217;

void put_one(int16_t row, int16_t column, int16_t character, int16_t attr) {
    set_cursor(row, column);
    put_char_repeat(character, 1, attr);
}

} // namespace

void draw_box(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t fill_attr, int16_t frame_attr) {
    // Past the last column the BIOS would go on in the next row, so the cut
    // is made here rather than left to the screen.
    bottom = std::min(bottom, screen.last_row);
    right = std::min(right, static_cast<int16_t>(screen.columns - 1));
    if (top > bottom || left > right) {
        return;
    }
    scroll_window(top, left, bottom, right, 0, scroll_up, fill_attr);
    const auto edge = static_cast<int16_t>(right - left - 1);
    set_cursor(top, static_cast<int16_t>(left + 1));
    put_char_repeat(horizontal, edge, frame_attr);
    set_cursor(bottom, static_cast<int16_t>(left + 1));
    put_char_repeat(horizontal, edge, frame_attr);
    put_one(top, left, top_left, frame_attr);
    put_one(top, right, top_right, frame_attr);
    put_one(bottom, left, bottom_left, frame_attr);
    put_one(bottom, right, bottom_right, frame_attr);
    for (auto row = static_cast<int16_t>(top + 1); row < bottom; ++row) {
        put_one(row, left, vertical, frame_attr);
        put_one(row, right, vertical, frame_attr);
    }
}
