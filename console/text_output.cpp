// Text output with an attribute: straight into text video memory, or
// through the video BIOS two calls a character, as `use_bios` says.
#include <cstring>

#include "console/console.h"
#include "platform/pc.h"

namespace {

void write_direct(int16_t attr, const char* text, bool move_cursor) {
    int16_t video_mode = 0;
    int16_t last_row = 0;
    int16_t columns = 0;
    get_screen_geometry(video_mode, last_row, columns);
    int16_t row = 0;
    int16_t column = 0;
    get_cursor(row, column);
    auto index = static_cast<uint16_t>(row * columns + column);
    const auto length = static_cast<int16_t>(std::strlen(text));
    const uint16_t segment = video_mode == 7 ? mono_video_segment : colour_video_segment;
    for (const char* p = text; *p != '\0'; ++p) {
        store_video_word(segment, static_cast<uint16_t>(index * 2),
                         word(static_cast<uint8_t>(attr & 0xFF), static_cast<uint8_t>(*p)));
        ++index;
    }
    if (move_cursor) {
        set_cursor(row, static_cast<int16_t>(column + length));
    }
}

} // namespace

void bios_write_text(int16_t attr, const char* text, bool final_cursor_step) {
    int16_t row = 0;
    int16_t start = 0;
    get_cursor(row, start);
    auto column = start;
    for (const char* p = text; *p != '\0'; ++p) {
        set_cursor(row, column);
        Regs r{.ax = word(0x09, static_cast<uint8_t>(*p)), .bx = word(0x00, static_cast<uint8_t>(attr & 0xFF)), .cx = 1};
        int10(r);
        ++column;
    }
    if (final_cursor_step) {
        set_cursor(row, column);
    }
}

void write_text(int16_t use_bios, int16_t attr, const char* text) {
    if (use_bios != 0) {
        bios_write_text(attr, text, true);
    } else {
        write_direct(attr, text, true);
    }
}

void write_text_stay(int16_t use_bios, int16_t attr, const char* text) {
    if (use_bios != 0) {
        bios_write_text(attr, text, false);
    } else {
        write_direct(attr, text, false);
    }
}
