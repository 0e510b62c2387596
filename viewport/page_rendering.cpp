// Drawing the view: the whole text area, or one line after a one-row
// scroll, each with the range field. Keeps no data of its own.
#include <array>
#include <cstddef>
#include <cstring>

#include "console/console.h"
#include "console/display.h"
#include "document/document.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// Room for the longest line and its NUL.
using ShownPart = std::array<char, 134>;

// The part of line i from `left_column`, at most `columns` characters.
void build_shown_part(int64_t i, ShownPart& part) {
    const char* text = document_line(i);
    const auto length = static_cast<int>(std::strlen(text));
    const int end = view.left_column + screen.columns;
    int c = view.left_column;
    for (; c < length + 1 && c != end; ++c) {
        part[static_cast<std::size_t>(c - view.left_column)] = text[c];
    }
    part[static_cast<std::size_t>(c - view.left_column)] = '\0';
}

// The shown part of a line with colours of its own: each run of cells in
// one attribute is written in it. The cursor is left where one write of
// the whole part would leave it.
void draw_coloured_part(int16_t row, ShownPart& part, const uint8_t* line_colours) {
    const auto length = static_cast<int>(std::strlen(part.data()));
    const uint8_t* shown_colours = line_colours + view.left_column;
    for (int start = 0; start < length;) {
        int stop = start + 1;
        while (stop < length && shown_colours[stop] == shown_colours[start]) {
            ++stop;
        }
        const char kept = part[static_cast<std::size_t>(stop)];
        part[static_cast<std::size_t>(stop)] = '\0';
        set_cursor(row, static_cast<int16_t>(start));
        write_text_stay(screen.use_bios, shown_colours[start], part.data() + start);
        part[static_cast<std::size_t>(stop)] = kept;
        start = stop;
    }
    if (!screen.use_bios) {
        set_cursor(row, 0);
    }
}

void draw_line_at(int16_t row, int64_t i) {
    set_cursor(row, 0);
    ShownPart part;
    build_shown_part(i, part);
    const uint8_t* line_colours = document_line_colours(i);
    if (line_colours == nullptr) {
        write_text_stay(screen.use_bios, colours.text_attr, part.data());
    } else {
        draw_coloured_part(row, part, line_colours);
    }
}

void scroll_text_area(int16_t function, int16_t lines) {
    scroll_window(text_area_top, 0, static_cast<int16_t>(screen.last_row - 2), static_cast<int16_t>(screen.columns - 1),
                  lines, function, colours.text_attr);
}

void finish_draw() {
    if (page_highlight.text != nullptr) {
        highlight_page(page_highlight);
    }
}

} // namespace

void draw_page(int16_t first_row) {
    scroll_text_area(scroll_up, 0);
    write_range_field();
    int16_t row = first_row;
    for (int64_t i = view.top_line; i <= view.bottom_line; ++i) {
        draw_line_at(row, i);
        ++row;
    }
    finish_draw();
}

void draw_bottom_line() {
    scroll_text_area(scroll_up, 1);
    write_range_field();
    draw_line_at(static_cast<int16_t>(text_area_top + view.bottom_line - view.top_line), view.bottom_line);
    finish_draw();
}

void draw_top_line() {
    scroll_text_area(scroll_down, 1);
    write_range_field();
    draw_line_at(text_area_top, view.top_line);
    finish_draw();
}
