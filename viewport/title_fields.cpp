// The title row's fields, "Lines  first to  last of total": where they
// stand, and what they show of the view and the line table.
#include <array>
#include <cstdio>

#include "console/console.h"
#include "console/display.h"
#include "document/line_table.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// Room for any two counts and the words between them.
using FieldText = std::array<char, 80>;

} // namespace

void place_title_fields() { view.lines_label_column = static_cast<int16_t>(screen.columns - 29); }

void draw_title_fields() {
    set_cursor(0, static_cast<int16_t>(screen.columns - 9));
    FieldText total{};
    std::snprintf(total.data(), total.size(), " of %5d", line_table.line_count);
    write_text(screen.use_bios, colours.title_attr, total.data());
    set_cursor(0, view.lines_label_column);
    write_text(screen.use_bios, colours.title_attr, "Lines ");
    write_range_field();
}

void write_range_field() {
    set_cursor(0, static_cast<int16_t>(view.lines_label_column + 6));
    FieldText range{};
    std::snprintf(range.data(), range.size(), "%5d to %5d", view.first_shown, view.last_shown);
    write_text(screen.use_bios, colours.title_attr, range.data());
}
