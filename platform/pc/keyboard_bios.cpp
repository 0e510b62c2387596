// The keyboard BIOS, INT 16h: keystrokes leave the type-ahead buffer in the
// order they were typed; an empty buffer makes the caller wait. Also the
// wait between two commands, which a change of the display's size ends.
#include "platform/pc/keyboard_bios.h"

#include "platform/pc/pc.h"
#include "platform/pc/presenter.h"
#include "platform/pc/registers.h"

namespace {

void read_keystroke(Regs& r) {
    while (pc.type_ahead.empty()) {
        presenter().wait_for_key();
    }
    r.ax = pc.type_ahead.front();
    pc.type_ahead.pop_front();
}

} // namespace

void int16(Regs& regs) {
    if (high(regs.ax) == 0x00) {
        read_keystroke(regs);
    }
}

bool await_key_or_screen_size() {
    for (;;) {
        if (take_offered_screen_size()) {
            return true;
        }
        if (!pc.type_ahead.empty()) {
            return false;
        }
        presenter().wait_for_key();
    }
}
