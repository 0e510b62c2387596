// The view's page and the nine moves of the view: each move checks that it
// can move, computes the new view and has it drawn.
#include <algorithm>

#include "document/document.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

int64_t last_index() { return document_lines() - 1; }

void paint_highlights() {
    if (page_highlight.text != nullptr) {
        highlight_page(page_highlight);
    }
}

} // namespace

// The bottom line is cut at the last line. When the last line is in view
// the range ends with the number of lines stored; otherwise with the bottom
// line's number.
void set_top_line(int64_t top_line) {
    view.top_line = top_line;
    view.bottom_line = std::min(view.top_line + view.page_height - 1, last_index());
    view.first_shown = view.top_line + 1;
    view.last_shown = view.bottom_line == last_index() ? document_lines() : view.bottom_line + 1;
}

void open_view(int16_t page_height) {
    view.page_height = page_height;
    view.top_line = 0;
    view.bottom_line = view.page_height - 1;
    view.first_shown = 1;
    view.last_shown = view.bottom_line + 1;
    place_title_fields();
}

void fit_view(int16_t text_rows) {
    const int64_t lines = document_lines();
    view.page_height = static_cast<int16_t>(std::min<int64_t>(text_rows, lines));
    int64_t top_line = view.top_line;
    if (top_line + view.page_height > lines) {
        top_line = std::max<int64_t>(0, lines - view.page_height);
    }
    set_top_line(top_line);
    place_title_fields();
}

void highlight_on_pages(const TextMatch& match) { page_highlight = match; }

void page_down() {
    if (view.bottom_line >= last_index()) {
        return;
    }
    set_top_line(view.top_line + view.page_height);
    draw_page(text_area_top);
}

void page_up() {
    if (view.top_line <= 0) {
        return;
    }
    set_top_line(std::max<int64_t>(0, view.top_line - view.page_height));
    draw_page(text_area_top);
}

void set_target_line(int64_t target_line) { view.target_line = target_line; }

void go_to_target(int64_t target_line) {
    set_target_line(target_line);
    if (target_line < document_lines() && target_line > 0) {
        set_top_line(target_line - 1);
    }
    draw_page(text_area_top);
}

void go_home() {
    if (view.top_line <= 0) {
        return;
    }
    set_top_line(0);
    draw_page(text_area_top);
}

void go_end() {
    if (view.bottom_line >= last_index()) {
        return;
    }
    set_top_line(document_lines() - view.page_height);
    draw_page(text_area_top);
}

void shift_left() {
    if (view.left_column == 0) {
        return;
    }
    view.left_column = 0;
    draw_page(text_area_top);
}

void shift_right() {
    if (view.left_column == 60) {
        return;
    }
    view.left_column = 60;
    draw_page(text_area_top);
}

void line_up() {
    if (view.top_line > 0) {
        set_top_line(view.top_line - 1);
        draw_top_line();
    }
    paint_highlights();
}

void line_down() {
    if (view.top_line < last_index()) {
        set_top_line(view.top_line + 1);
        draw_bottom_line();
    }
    paint_highlights();
}
