// Cursor position and shape through the video BIOS, on display page 0.
#include "console/console.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_bios.h"

// The row goes in DH and the column in DL: row 24, column 79 make DX 184Fh.
void set_cursor(int16_t row, int16_t column) {
    Regs r{.ax = 0x0200, .bx = 0x0000, .dx = word(byte_of(row), byte_of(column))};
    int10(r);
}

void get_cursor(int16_t& row, int16_t& column) {
    Regs r{.ax = 0x0300, .bx = 0x0000};
    int10(r);
    row = high(r.dx);
    column = low(r.dx);
}

// The shape is read before the hidden one replaces it; a second call while the cursor is hidden
// would return the hidden shape.
int16_t hide_cursor() {
    Regs query{.ax = 0x0300, .bx = 0x0000};
    int10(query);
    Regs hide{.ax = 0x0100, .cx = static_cast<uint16_t>(hidden_cursor_shape)};
    int10(hide);
    return static_cast<int16_t>(query.cx);
}

void set_cursor_shape(int16_t shape) {
    Regs r{.ax = 0x0100, .cx = static_cast<uint16_t>(shape)};
    int10(r);
}
