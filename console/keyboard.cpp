// Keystrokes through the keyboard BIOS, known by their scan code alone, and
// the wait for a command, which a new screen size also ends.
#include "console/console.h"

#include <algorithm>
#include <cstdint>

#include "platform/pc/keyboard_bios.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"

int16_t read_key() {
    Regs r{.ax = 0x0000};
    int16(r);
    return high(r.ax);
}

int16_t read_command_key() { return await_key_or_screen_size() ? new_screen_size : read_key(); }

bool escape_typed() {
    return std::any_of(pc.type_ahead.begin(), pc.type_ahead.end(),
                       [](uint16_t key) { return high(key) == scan_code::escape; });
}
