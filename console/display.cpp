// The screen's records: what start-up and a new size settle in them, and
// their reset to the values of program start.
#include "console/display.h"

#include <algorithm>

#include "console/console.h"
#include "platform/pc/video_memory.h"

ScreenInfo screen;
ColourSet colours;
std::array<uint8_t, save_area_size> screen_copy{};

void reset_display() {
    // This also puts `save_area` back to null, so `fix_video_constants` has to run again before
    // the area is used.
    screen = ScreenInfo{};
    colours = ColourSet{};
    screen_copy.fill(0);
}

namespace {

// Rows count from 0 and a cell takes two bytes, character and attribute: last row 24 with 80
// columns gives 25 * 80 * 2 = 4000.
void count_screen_bytes() { screen.screen_bytes = static_cast<int16_t>((screen.last_row + 1) * screen.columns * 2); }

} // namespace

void take_screen() {
    screen.adapter = detect_adapter();
    if (screen.adapter == adapter_class::cga) {
        screen.use_bios = true;
    }
    if (in_ega_vga_family(screen.adapter)) {
        set_blink(screen.blink_mode);
    }
    get_screen_geometry(screen.video_mode, screen.last_row, screen.columns);
    count_screen_bytes();
}

void take_new_geometry() {
    get_screen_geometry(screen.video_mode, screen.last_row, screen.columns);
    // Both limits are applied before the bytes are counted, which keeps the count to 50 * 132 * 2
    // = 13200, within the 14000 of `screen_copy`.
    screen.columns = std::min(screen.columns, widest_screen);
    screen.last_row = std::min(screen.last_row, last_row_limit);
    count_screen_bytes();
}

void fix_video_constants() {
    screen.video_segment = screen_segment();
    // `video_mode` must have been read by now; in any other mode both CGA values stay as they are.
    if (screen.video_mode == 2) {
        screen.cga_video_on = 0x2D;
        screen.cga_video_off = 0x25;
    }
    screen.save_area = screen_copy.data();
}

void hide_cursor_keeping_shape() { screen.saved_cursor = hide_cursor(); }

void use_colours(const ColourSet& chosen) { colours = chosen; }
