// Clearing, scrolling and repeated characters through the video BIOS.
#include "console/console.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_bios.h"

void clear_screen(int16_t bottom_row, int16_t columns) {
    // A line count of 0 blanks the whole window instead of scrolling it; the right edge is
    // inclusive, so 80 columns give 79.
    scroll_window(0, 0, bottom_row, static_cast<int16_t>(columns - 1), 0, scroll_up, 0x07);
    // The BIOS scroll leaves the cursor where it was.
    set_cursor(0, 0);
}

void scroll_window(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t lines, int16_t function,
                   int16_t fill_attr) {
    Regs r{.ax = word(byte_of(function), byte_of(lines)),
           .bx = word(byte_of(fill_attr), 0),
           .cx = word(byte_of(top), byte_of(left)),
           .dx = word(byte_of(bottom), byte_of(right))};
    int10(r);
}

void put_char_repeat(int16_t character, int16_t count, int16_t attr) {
    // A negative count would wrap in the cast below: -1 becomes 65535 cells.
    if (count <= 0) {
        return; // a count of 0 would be taken as 65536 cells
    }
    // Function 09h writes from the cursor on and does not move it.
    Regs r{.ax = word(0x09, byte_of(character)), .bx = word(0x00, byte_of(attr)), .cx = static_cast<uint16_t>(count)};
    int10(r);
}
