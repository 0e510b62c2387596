// The search commands: F2 asks for the text and finds the first line from
// the top line that holds it, F3 the next below the top line, F4 stops.
#include <cstddef>
#include <cstring>

#include "console/console.h"
#include "console/display.h"
#include "document/line_table.h"
#include "popups/popups.h"
#include "search/search.h"
#include "search/search_state.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// The index of the first line from `start` that holds the search text, or
// `line_count` when none does.
int16_t scan_from(int16_t start) {
    int16_t i = start;
    while (i < line_table.line_count &&
           std::strstr(line_table.lines[static_cast<std::size_t>(i)], search.search_text.data()) == nullptr) {
        ++i;
    }
    return i;
}

// A match on the last line is shown on the second text row, since the
// last line's own number is not a target that moves the view.
void set_target(int16_t i) {
    view.target_line = static_cast<int16_t>(i + 1);
    if (view.target_line == line_table.line_count) {
        view.target_line = i;
    }
}

} // namespace

void ask_search() {
    save_screen();
    set_cursor_shape(screen.saved_cursor);
    draw_box(6, 3, 20, 70, colours.box_attr, colours.box_attr);
    set_cursor(13, 10);
    write_text(screen.use_bios, colours.box_title_attr, "Enter string to highlight ");
    console_write(" ");
    read_line(search.search_text.data(), static_cast<int16_t>(search.search_text.size()));
    screen.saved_cursor = hide_cursor();
    restore_screen();
    const int16_t i = scan_from(view.top_line);
    set_target(i);
    search.search_active = 1;
    if (i < line_table.line_count) {
        go_to_target();
    } else {
        search.search_active = 0;
        report_not_found();
    }
}

void find_next() {
    if (search.search_active == 0) {
        return;
    }
    const int16_t i = scan_from(static_cast<int16_t>(view.top_line + 1));
    set_target(i);
    if (i < line_table.line_count) {
        go_to_target();
    } else {
        report_not_found();
    }
}

void search_off() {
    if (search.search_active == 0) {
        return;
    }
    search.search_active = 0;
    view.target_line = static_cast<int16_t>(view.top_line + 1);
    go_to_target();
}
