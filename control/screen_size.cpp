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
#include "popups/popups.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// A screen larger than the layout is made for is used from its top left
// corner, so that a copy of it still fits the save area.
void take_geometry() {
    get_screen_geometry(screen.video_mode, screen.last_row, screen.columns);
    screen.columns = std::min(screen.columns, widest_screen);
    screen.last_row = std::min(screen.last_row, last_row_limit);
}

// The page is as high as at start-up on this screen: the text rows, or the
// whole document when it has fewer lines. The top line stays, unless the
// page would then run past the end of the document: then it is the page
// that End gives.
void fit_view() {
    const int64_t lines = document_lines();
    view.page_height = static_cast<int16_t>(std::min<int64_t>(lay_out_screen(), lines));
    int64_t top_line = view.top_line;
    if (top_line + view.page_height > lines) {
        top_line = std::max<int64_t>(0, lines - view.page_height);
    }
    set_top_line(top_line);
    place_title_fields();
}

} // namespace

int16_t lay_out_screen() {
    screen.screen_bytes = static_cast<int16_t>((screen.last_row + 1) * screen.columns * 2);
    place_title_fields();
    return std::max<int16_t>(1, static_cast<int16_t>(screen.last_row - 3));
}

void follow_screen_size() {
    // The panel's saved copy is of the old size: the panel goes without
    // it, and comes back over the new screen.
    const bool help_was_shown = help_shown == 1;
    help_shown = 0;
    take_geometry();
    fit_view();
    draw_title_row();
    draw_rule(1);
    blank_status_row();
    show_last_progress();
    draw_legend();
    draw_page(2);
    draw_rule(static_cast<int16_t>(screen.last_row - 1));
    draw_title_fields();
    if (help_was_shown) {
        show_help();
    }
}
