// The screen's records, and their reset to the values of program start.
#include "console/display.h"

ScreenInfo screen;
ColourSet colours;
std::array<uint8_t, save_area_size> screen_copy{};

void reset_display() {
    screen = ScreenInfo{};
    colours = ColourSet{};
    screen_copy.fill(0);
}
