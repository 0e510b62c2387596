// Drawing the view: the whole text area, or one line after a one-row
// scroll, and the line-range field of the title row. Keeps no data of its
// own; `draw_row` of the view is the one field it writes.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/display.h"
#include "document/line_table.h"
#include "document/loader.h"
#include "search/search.h"
#include "search/search_state.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// The part of line i from `left_column`, at most `columns` characters,
// into `line_buffer`.
void build_shown_part(int16_t i) {
    const char* text = line_table.lines[static_cast<std::size_t>(i)];
    const auto length = static_cast<int>(std::strlen(text));
    const int end = view.left_column + screen.columns;
    int c = view.left_column;
    for (; c < length + 1 && c != end; ++c) {
        line_buffer[static_cast<std::size_t>(c - view.left_column)] = text[c];
    }
    line_buffer[static_cast<std::size_t>(c - view.left_column)] = '\0';
}

void draw_line_at(int16_t row, int16_t i) {
    set_cursor(row, 0);
    build_shown_part(i);
    write_text_stay(screen.use_bios, colours.text_attr, line_buffer.data());
}

void scroll_text_area(int16_t function, int16_t lines) {
    scroll_window(2, 0, static_cast<int16_t>(screen.last_row - 2), static_cast<int16_t>(screen.columns - 1), lines,
                  function, colours.text_attr);
}

void finish_draw() {
    if (search.search_active != 0) {
        highlight_page();
    }
}

} // namespace

void write_range_field() {
    set_cursor(0, static_cast<int16_t>(view.lines_label_column + 6));
    std::snprintf(format_buffer.data(), format_buffer.size(), "%5d to %5d", view.first_shown, view.last_shown);
    write_text(screen.use_bios, colours.title_attr, format_buffer.data());
}

void draw_page() {
    scroll_text_area(scroll_up, 0);
    write_range_field();
    for (int16_t i = view.top_line; i <= view.bottom_line; ++i) {
        draw_line_at(view.draw_row, i);
        ++view.draw_row;
    }
    finish_draw();
}

void draw_bottom_line() {
    scroll_text_area(scroll_up, 1);
    write_range_field();
    draw_line_at(static_cast<int16_t>(view.bottom_line - view.top_line + 2), view.bottom_line);
    finish_draw();
}

void draw_top_line() {
    scroll_text_area(scroll_down, 1);
    write_range_field();
    draw_line_at(2, view.top_line);
    finish_draw();
}
