// Keystrokes through the keyboard BIOS, known by their scan code alone.
#include "console/console.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/pc.h"

int16_t read_key() {
    Regs r{.ax = 0x0000};
    int16(r);
    return high(r.ax);
}
