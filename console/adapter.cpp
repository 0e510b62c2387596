// Classifying the display adapter from the answers of the video BIOS, and
// choosing between blinking and bright backgrounds.
#include "console/console.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_bios.h"

// The EGA service is asked first, the display combination only if that one answered, and the video
// mode only if it did not.
int16_t detect_adapter() {
    int16_t video_mode = 0;
    int16_t last_row = 0;
    int16_t columns = 0;
    get_screen_geometry(video_mode, last_row, columns);
    int16_t adapter = 0; // none found yet
    Regs ega{.ax = 0x1200, .bx = 0x0010};
    int10(ega);
    // A BIOS without this service leaves BL at the 10h it was given.
    if (low(ega.bx) != 0x10) {
        adapter = high(ega.bx) == 0x00 ? adapter_class::ega_colour : adapter_class::ega_mono;
        Regs combination{.ax = 0x1A00};
        int10(combination);
        // AL comes back as 1Ah only where the service exists; otherwise the EGA class found above
        // stands.
        if (low(combination.ax) == 0x1A) {
            switch (low(combination.bx)) {
            case 0x08: adapter = adapter_class::vga_colour; break;
            case 0x07: adapter = adapter_class::vga_mono; break;
            case 0x0B: adapter = adapter_class::mcga_mono; break;
            case 0x0C: adapter = adapter_class::mcga_colour; break;
            default: adapter = adapter_class::unknown; break;
            }
        }
    }
    // Still 0 only when the EGA service gave no answer; `unknown` is -1, so it is kept.
    if (adapter == 0) {
        adapter = video_mode == 7 ? adapter_class::mda : adapter_class::cga;
    }
    return adapter;
}

void set_blink(int16_t value) {
    Regs r{.ax = 0x1003, .bx = static_cast<uint16_t>(value & 0xFF)};
    int10(r);
}
