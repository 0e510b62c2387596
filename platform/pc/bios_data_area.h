// Where the BIOS keeps the display's state: offsets inside segment 0040h.
#pragma once

#include <cstdint>

constexpr uint16_t bda_segment = 0x0040;
constexpr uint16_t bda_video_mode = 0x49;
constexpr uint16_t bda_columns = 0x4A;         // a word
constexpr uint16_t bda_cursor_position = 0x50; // column, then row, for page 0
constexpr uint16_t bda_cursor_shape = 0x60;    // end line, then start line
constexpr uint16_t bda_last_row = 0x84;
