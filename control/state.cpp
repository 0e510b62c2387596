// The records themselves, and their reset to the values of program start.
#include "control/state.h"

#include "console/standard_input.h"
#include "document/line_table.h"
#include "document/loader.h"

ScreenInfo screen;
ColourSet colours;
ViewState view;
SearchState search;
int16_t help_shown = 0;

std::array<char, file_name_size> file_name{};
std::array<char, 135> title_text{};
std::array<char, 80> format_buffer{};
std::array<uint8_t, save_area_size> screen_copy{};

void reset_program_state() {
    // A fresh record takes its values from the member initialisers in state.h, so text_attr goes
    // back to 2 and first_shown to 1, not to 0.
    screen = ScreenInfo{};
    colours = ColourSet{};
    view = ViewState{};
    search = SearchState{};
    help_shown = 0;
    // Filled to the end, so the name is empty again, which pel_web_asks_for_name takes as not yet
    // answered.
    file_name.fill(0);
    title_text.fill(0);
    format_buffer.fill(0);
    screen_copy.fill(0);
    reset_line_table();
    reset_loader();
    reset_standard_input();
}
