// The frame around the page, each piece drawn over whatever the row held.
#include "control/frame.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/display.h"
#include "control/reading.h"
#include "document/following.h"
#include "document/loader.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

std::array<char, file_name_size> file_name{};
std::array<char, 135> title_text{};
int16_t footer_column = 0;

namespace {

constexpr int16_t progress_column = 5;

// The progress line as last written on the status row, which nothing else
// writes to while loading; empty while the row is blank.
std::array<char, 80> progress_shown{};

} // namespace

void reset_frame() {
    file_name.fill(0);
    title_text.fill(0);
    footer_column = 0;
    progress_shown.fill('\0');
}

namespace {

constexpr char legend_left[] = " Esc: exit   Home  End  PgUp  PgDn   Cursor arrows";
constexpr char legend_right[] = "                      F1: Help";
constexpr int16_t legend_width = sizeof(legend_left) - 1 + sizeof(legend_right) - 1;

// The title is the file name with the letters a to z in capitals (every
// other byte, a UTF-8 name's cells too, as it is); a code page other than
// 437 is named after it, "CP866", and stays clear of the "Lines " label by
// a blank: a long name is cut for it.
void compose_title() {
    std::transform(file_name.begin(), file_name.end(), title_text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    if (reading.code_page == 437) {
        return;
    }
    std::array<char, 16> tag{};
    const int tag_length = std::snprintf(tag.data(), tag.size(), " CP%d", reading.code_page);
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

void blank_text_area() {
    scroll_window(text_area_top, 0, static_cast<int16_t>(screen.last_row - 1), static_cast<int16_t>(screen.columns - 1),
                  0, scroll_up, colours.text_attr);
}

void blank_status_row() {
    set_cursor(screen.last_row, 0);
    put_char_repeat(32, screen.columns, colours.status_attr);
    progress_shown.fill('\0');
}

namespace {

// `count` in decimal, right-aligned in seven places; a larger count takes
// the places it needs.
char* put_count(char* out, uint64_t count) {
    constexpr int places = 7;
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + count % 10);
        count /= 10;
    } while (count != 0);
    for (int i = n; i < places; ++i) {
        *out++ = ' ';
    }
    while (n > 0) {
        *out++ = digits[--n];
    }
    return out;
}

char* put_text(char* out, const char* text) { return std::copy_n(text, std::strlen(text), out); }

} // namespace

// The progress line is cut to 79 characters and to the row. Only the
// characters that differ from the line written before are written again,
// and the cursor is then put where writing the whole line leaves it: from
// one chunk to the next just a digit or two of the count of bytes read
// change, and the screen ends up the same.
void show_progress() {
    // Room for both counts at their widest.
    char text[128];
    char* out = put_text(text, "PEL 1.0  ");
    out = put_text(out, program_notice);
    out = put_text(out, "  ");
    out = put_count(out, loader.bytes_read);
    if (loader.growing && loader.arriving) {
        out = put_text(out, followed_file_gone() ? " bytes read; file gone." : " bytes read, following.");
    } else {
        out = put_text(out, " bytes of ");
        out = put_count(out, loader.read_total);
        out = put_text(out, " read.");
    }
    // Counts of more than seven digits make the line longer; it is cut at
    // the end of its row rather than run onto the next.
    const int room = screen.columns - progress_column;
    if (room <= 0) {
        return;
    }
    std::array<char, 80> line{};
    const auto kept = std::min({static_cast<std::size_t>(out - text), line.size() - 1, static_cast<std::size_t>(room)});
    std::memcpy(line.data(), text, kept);
    line[kept] = '\0';
    std::array<char, 80>& shown = progress_shown;
    const std::size_t shown_length = std::strlen(shown.data());
    std::size_t first = 0;
    while (first < kept && line[first] == shown[first]) {
        ++first;
    }
    std::size_t last = kept;
    while (last > first && last <= shown_length && line[last - 1] == shown[last - 1]) {
        --last;
    }
    std::memcpy(shown.data(), line.data(), kept + 1);
    char changed[80];
    std::memcpy(changed, line.data() + first, last - first);
    changed[last - first] = '\0';
    set_cursor(screen.last_row, static_cast<int16_t>(progress_column + static_cast<int>(first)));
    write_text(screen.use_bios, colours.status_attr, changed);
    // A shorter line leaves no end of the longer one behind.
    if (shown_length > kept) {
        set_cursor(screen.last_row, static_cast<int16_t>(progress_column + static_cast<int>(kept)));
        put_char_repeat(32, static_cast<int16_t>(shown_length - kept), colours.status_attr);
    }
    set_cursor(screen.last_row, static_cast<int16_t>(progress_column + static_cast<int>(kept)));
}

void show_last_progress() {
    if (loader.bytes_read == 0) {
        return;
    }
    progress_shown.fill('\0');
    show_progress();
}

void draw_status_row() {
    if (loader.arriving) {
        show_progress();
    } else {
        draw_legend();
    }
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
