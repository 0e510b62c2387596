// Text output with an attribute: straight into text video memory, or
// through the video BIOS two calls a character, as `use_bios` says. A text
// longer than the rest of its row is cut at the right edge on both paths,
// so that nothing spills onto the next row.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_bios.h"
#include "platform/pc/video_memory.h"

namespace {

int16_t screen_columns_now() {
    int16_t video_mode = 0;
    int16_t last_row = 0;
    int16_t columns = 0;
    get_screen_geometry(video_mode, last_row, columns);
    return columns;
}

int16_t text_length(const char* text) { return static_cast<int16_t>(std::strlen(text)); }

void write_direct(int16_t attr, const char* text, bool move_cursor) {
    int16_t video_mode = 0;
    int16_t last_row = 0;
    int16_t columns = 0;
    get_screen_geometry(video_mode, last_row, columns);
    int16_t row = 0;
    int16_t column = 0;
    get_cursor(row, column);
    const uint16_t segment = screen_segment();
    // A cell past the 64 KB of the segment does not exist; 16-bit offsets
    // would wrap onto the top of the screen.
    const int32_t first = int32_t{row} * columns + column;
    const int32_t count = std::min({int32_t{text_length(text)}, int32_t{columns} - column, 0x8000 - first});
    if (count > 0) {
        store_video_text(segment, static_cast<uint16_t>(first * 2), static_cast<uint8_t>(attr & 0xFF), text, count);
    }
    if (move_cursor) {
        set_cursor(row, static_cast<int16_t>(column + text_length(text)));
    }
}

} // namespace

void bios_write_text(int16_t attr, const char* text, bool final_cursor_step) {
    const int16_t columns = screen_columns_now();
    int16_t row = 0;
    int16_t start = 0;
    get_cursor(row, start);
    auto column = start;
    for (const char* p = text; *p != '\0' && column < columns; ++p) {
        set_cursor(row, column);
        Regs r{
            .ax = word(0x09, static_cast<uint8_t>(*p)), .bx = word(0x00, static_cast<uint8_t>(attr & 0xFF)), .cx = 1};
        int10(r);
        ++column;
    }
    if (final_cursor_step) {
        set_cursor(row, static_cast<int16_t>(start + text_length(text)));
    }
}

void write_text(bool use_bios, int16_t attr, const char* text) {
    if (use_bios) {
        bios_write_text(attr, text, true);
    } else {
        write_direct(attr, text, true);
    }
}

void write_text_stay(bool use_bios, int16_t attr, const char* text) {
    if (use_bios) {
        bios_write_text(attr, text, false);
    } else {
        write_direct(attr, text, false);
    }
}
