// Following a new screen size: the geometry read again, the page fitted to
// it, and the screen drawn again just as start-up and loading left it, so
// that it is the screen of a run started at that size.
#include "control/screen_size.h"

#include <algorithm>

#include "console/console.h"
#include "console/display.h"
#include "control/frame.h"
#include "document/document.h"
#include "document/loader.h"
#include "platform/pc/presenter.h"
#include "popups/popups.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

// The text rows are what Up and Down scroll.
int16_t lay_out_screen() {
    place_title_fields();
    presenter().rows_scrolled_most(text_area_top, screen.last_row - 2);
    return std::max<int16_t>(1, static_cast<int16_t>(screen.last_row - 3));
}

void follow_screen_size() {
    // The panel's saved copy is of the old size: the panel goes without
    // it, and comes back over the new screen.
    const bool help_was_shown = drop_help();
    take_new_geometry();
    fit_view(lay_out_screen());
    draw_title_row();
    draw_rule(1);
    blank_status_row();
    show_last_progress();
    draw_status_row();
    draw_page(text_area_top);
    draw_rule(static_cast<int16_t>(screen.last_row - 1));
    draw_title_fields();
    if (help_was_shown) {
        show_help();
    }
}
