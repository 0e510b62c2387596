// The nine moves of the view: each checks that it can move, computes the
// new view and has it drawn.
#include <algorithm>

#include "document/line_table.h"
#include "search/search.h"
#include "search/search_state.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

int16_t last_index() { return static_cast<int16_t>(line_table.line_count - 1); }

// The bottom of a view that starts at `top_line`, cut at the last line.
void bound_bottom_line() {
    view.bottom_line = std::min(static_cast<int16_t>(view.top_line + view.page_height - 1), last_index());
}

// When the last line is in view the range ends with the number of lines
// stored; otherwise with the bottom line's number.
void set_shown_range() {
    view.first_shown = static_cast<int16_t>(view.top_line + 1);
    view.last_shown = line_table.line_count - view.bottom_line - 1 == 0 ? line_table.lines_stored
                                                                        : static_cast<int16_t>(view.bottom_line + 1);
}

} // namespace

void page_down() {
    if (view.bottom_line >= last_index()) {
        return;
    }
    view.top_line = static_cast<int16_t>(view.top_line + view.page_height);
    bound_bottom_line();
    view.draw_row = 2;
    set_shown_range();
    draw_page();
}

void page_up() {
    if (view.top_line <= 0) {
        return;
    }
    view.top_line = std::max<int16_t>(0, static_cast<int16_t>(view.top_line - view.page_height));
    view.bottom_line = static_cast<int16_t>(view.top_line + view.page_height - 1);
    view.draw_row = 2;
    view.first_shown = static_cast<int16_t>(view.top_line + 1);
    view.last_shown = static_cast<int16_t>(view.bottom_line + 1);
    draw_page();
}

void go_to_target() {
    view.draw_row = 2;
    if (view.target_line < line_table.line_count && view.target_line > 0) {
        view.top_line = static_cast<int16_t>(view.target_line - 1);
        bound_bottom_line();
        set_shown_range();
    }
    draw_page();
}

void go_home() {
    if (view.top_line <= 0) {
        return;
    }
    view.top_line = 0;
    view.bottom_line = static_cast<int16_t>(view.page_height - 1);
    view.draw_row = 2;
    view.first_shown = 1;
    view.last_shown = view.page_height;
    draw_page();
}

void go_end() {
    if (view.bottom_line >= last_index()) {
        return;
    }
    view.bottom_line = last_index();
    view.top_line = static_cast<int16_t>(line_table.line_count - view.page_height);
    view.draw_row = 2;
    view.first_shown = static_cast<int16_t>(view.top_line + 1);
    view.last_shown = line_table.lines_stored;
    draw_page();
}

void shift_left() {
    if (view.left_column == 0) {
        return;
    }
    view.draw_row = 2;
    view.left_column = 0;
    draw_page();
}

void shift_right() {
    if (view.left_column == 60) {
        return;
    }
    view.draw_row = 2;
    view.left_column = 60;
    draw_page();
}

void line_up() {
    if (view.top_line > 0) {
        --view.top_line;
        bound_bottom_line();
        view.draw_row = 2;
        set_shown_range();
        draw_top_line();
    }
    if (search.search_active != 0) {
        highlight_page();
    }
}

void line_down() {
    if (view.top_line < last_index()) {
        ++view.top_line;
        bound_bottom_line();
        view.draw_row = 2;
        set_shown_range();
        draw_bottom_line();
    }
    if (search.search_active != 0) {
        highlight_page();
    }
}
