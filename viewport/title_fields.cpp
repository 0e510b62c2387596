// The title row's fields, "Lines  first to  last of total": where they
// stand, and what they show of the view. Right-aligned on
// the row; numbers that need more than five places widen their field and
// move the fields to the left over the file name, and the frame then draws
// the row anew. Keeps the one callback that does.
#include <array>
#include <cstdio>

#include "console/console.h"
#include "console/display.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// Room for any two counts and the words between them.
using FieldText = std::array<char, 80>;

constexpr int places = 5;

void (*title_drawer)() = nullptr;

int width_of(int64_t number) {
    int digits = 1;
    for (; number >= 10; number /= 10) {
        ++digits;
    }
    return digits < places ? places : digits;
}

int16_t fields_column() {
    const int fields = 6 + width_of(view.first_shown) + 4 + width_of(view.last_shown) + 4 + width_of(view.total_shown);
    return static_cast<int16_t>(screen.columns - fields);
}

void write_range() {
    set_cursor(0, static_cast<int16_t>(view.lines_label_column + 6));
    FieldText range{};
    std::snprintf(range.data(), range.size(), "%*lld to %*lld", width_of(view.first_shown),
                  static_cast<long long>(view.first_shown), width_of(view.last_shown),
                  static_cast<long long>(view.last_shown));
    write_text(screen.use_bios, colours.title_attr, range.data());
}

} // namespace

void place_title_fields() { view.lines_label_column = fields_column(); }

void on_title_fields_moved(void (*draw_title)()) { title_drawer = draw_title; }

void draw_title_fields() {
    if (fields_column() != view.lines_label_column && title_drawer != nullptr) {
        title_drawer();
        return;
    }
    place_title_fields();
    const int total_width = width_of(view.total_shown);
    set_cursor(0, static_cast<int16_t>(screen.columns - 4 - total_width));
    FieldText total{};
    std::snprintf(total.data(), total.size(), " of %*lld", total_width, static_cast<long long>(view.total_shown));
    write_text(screen.use_bios, colours.title_attr, total.data());
    set_cursor(0, view.lines_label_column);
    write_text(screen.use_bios, colours.title_attr, "Lines ");
    write_range();
}

void write_range_field() {
    if (fields_column() != view.lines_label_column && title_drawer != nullptr) {
        title_drawer();
        return;
    }
    write_range();
}
