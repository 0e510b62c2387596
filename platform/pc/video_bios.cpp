// The video BIOS, INT 10h, over the machine's memory: each service a plain
// function named after it. The cursor position and shape live in the BIOS
// data area, as on the PC; windows and repeated characters are kept inside
// the screen.
#include "platform/pc/video_bios.h"

#include <algorithm>

#include "platform/pc/bios_data_area.h"
#include "platform/pc/machine_watcher.h"
#include "platform/pc/pc.h"
#include "platform/pc/presenter.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_memory.h"

namespace {

void set_cursor_shape(Regs& r) { poke16(bda_segment, bda_cursor_shape, r.cx); }

void set_cursor_position(Regs& r) {
    if (high(r.bx) != 0) {
        return; // only display page 0 exists
    }
    poke8(bda_segment, bda_cursor_position, low(r.dx));
    poke8(bda_segment, bda_cursor_position + 1, high(r.dx));
}

void read_cursor_position(Regs& r) {
    r.dx = word(static_cast<uint8_t>(cursor_row()), static_cast<uint8_t>(cursor_column()));
    r.cx = peek16(bda_segment, bda_cursor_shape);
}

// Functions 06h and 07h: the window's rows move by `lines` (up or down),
// the rows brought in are blanks in the fill attribute; 0 lines, or more
// than the window holds, blanks it all.
void scroll_window(Regs& r, bool up) {
    const int top = high(r.cx);
    const int left = low(r.cx);
    const int bottom = std::min<int>(high(r.dx), screen_rows() - 1);
    const int right = std::min<int>(low(r.dx), screen_columns() - 1);
    if (top > bottom || left > right) {
        return;
    }
    const int height = bottom - top + 1;
    int lines = low(r.ax);
    if (lines == 0 || lines > height) {
        lines = height;
    }
    const uint16_t blank = word(high(r.bx), ' ');
    const int columns = screen_columns();
    const int width = right - left + 1;
    for (int k = 0; k < height; ++k) {
        const int row = up ? top + k : bottom - k;
        const int from = up ? row + lines : row - lines;
        if (k + lines < height) {
            bios_move_video_cells(row * columns + left, from * columns + left, width);
        } else {
            bios_fill_video_cells(row * columns + left, width, blank);
        }
    }
    if (lines < height) {
        presenter().window_scrolled(top, left, bottom, right, up ? lines : -lines);
    }
}

void write_character_and_attribute(Regs& r) {
    const int start = cursor_row() * screen_columns() + cursor_column();
    bios_fill_video_cells(start, r.cx, word(low(r.bx), low(r.ax)));
}

void set_blink(Regs& r) {
    if (low(r.ax) == 0x03) {
        pc.blink_enabled = low(r.bx) != 0;
    }
}

void ega_information(Regs& r) {
    if (low(r.bx) != 0x10 || !pc.ega_services) {
        return; // no EGA-class BIOS: BL comes back unchanged
    }
    r.bx = word(pc.ega_display_is_mono, 0x03); // 256 KB of display memory
    r.cx = 0x0009;
}

void display_combination(Regs& r) {
    if (low(r.ax) != 0x00 || !pc.combination_services) {
        return;
    }
    r.ax = 0x001A;
    r.bx = word(0x00, pc.active_display_code);
}

} // namespace

void int10(Regs& regs) {
    report_bios_call(0x10, regs);
    switch (high(regs.ax)) {
    case 0x01: set_cursor_shape(regs); break;
    case 0x02: set_cursor_position(regs); break;
    case 0x03: read_cursor_position(regs); break;
    case 0x06: scroll_window(regs, true); break;
    case 0x07: scroll_window(regs, false); break;
    case 0x09: write_character_and_attribute(regs); break;
    case 0x10: set_blink(regs); break;
    case 0x12: ega_information(regs); break;
    case 0x1A: display_combination(regs); break;
    default: break;
    }
}
