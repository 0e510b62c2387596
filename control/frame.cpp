// The frame around the page, each piece drawn over whatever the row held.
#include "control/frame.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/display.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

std::array<char, file_name_size> file_name{};
std::array<char, 135> title_text{};
int16_t footer_column = 0;

void reset_frame() {
    file_name.fill(0);
    title_text.fill(0);
    footer_column = 0;
}

namespace {

constexpr char legend_left[] = " Esc: exit   Home  End  PgUp  PgDn   Cursor arrows";
constexpr char legend_right[] = "                      F1: Help";
constexpr int16_t legend_width = sizeof(legend_left) - 1 + sizeof(legend_right) - 1;

// The title is the upper-cased file name; a code page other than 437 is
// named after it, "CP866", and stays clear of the "Lines " label by a
// blank: a long name is cut for it.
void compose_title() {
    std::memcpy(title_text.data(), file_name.data(), file_name.size());
    if (screen.code_page == 437) {
        return;
    }
    std::array<char, 16> tag{};
    const int tag_length = std::snprintf(tag.data(), tag.size(), " CP%d", screen.code_page);
    const auto room = static_cast<std::size_t>(std::max(0, view.lines_label_column - 1 - tag_length));
    const std::size_t at = std::min(std::strlen(title_text.data()), room);
    std::memcpy(title_text.data() + at, tag.data(), static_cast<std::size_t>(tag_length) + 1);
}

} // namespace

void draw_title_row() {
    compose_title();
    set_cursor(0, 0);
    put_char_repeat(32, screen.columns, colours.title_attr);
    set_cursor(0, 0);
    write_text(screen.use_bios, colours.title_attr, title_text.data());
}

void draw_rule(int16_t row) {
    set_cursor(row, 0);
    put_char_repeat(205, screen.columns, colours.title_attr);
}

void blank_status_row() {
    set_cursor(screen.last_row, 0);
    put_char_repeat(32, screen.columns, colours.status_attr);
}

void draw_legend() {
    footer_column =
        screen.columns < legend_width ? int16_t{0} : static_cast<int16_t>((screen.columns - legend_width) / 2);
    set_cursor(screen.last_row, footer_column);
    write_text(screen.use_bios, colours.status_attr, legend_left);
    write_text(screen.use_bios, colours.status_attr, legend_right);
}

void draw_title_row_again() {
    place_title_fields();
    draw_title_row();
    if (view.total_shown >= 0) {
        draw_title_fields();
    } else {
        write_range_field();
    }
}
