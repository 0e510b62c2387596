// The prompts: the document's name at start-up, the search text and the
// line to go to. Each shows the cursor of start while the user types.
#include <array>
#include <climits>

#include "console/console.h"
#include "console/display.h"
#include "document/loader.h"
#include "popups/popups.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// Room for any name the system can open: a typed name cut to fit would
// open a different file, and one this long opens nothing anyway.
constexpr int16_t typed_name_size = PATH_MAX + 1;

} // namespace

std::string ask_document_name() {
    set_cursor(1, 1);
    write_text(screen.use_bios, colours.text_attr, "Enter file name (with path if necessary) ");
    std::array<char, typed_name_size> typed{};
    read_line(typed.data(), typed_name_size);
    return typed.data();
}

void ask_search_text(char* text, int16_t size) {
    save_screen();
    set_cursor_shape(screen.saved_cursor);
    draw_box(6, 3, 20, 70, colours.box_attr, colours.box_attr);
    set_cursor(13, 10);
    write_text(screen.use_bios, colours.box_title_attr, "Enter string to highlight ");
    console_write(" ");
    read_line(text, size);
    hide_cursor_keeping_shape();
    restore_screen();
}

void ask_target_line() {
    draw_box(6, 3, 20, 70, colours.box_attr, colours.box_attr);
    set_cursor_shape(screen.saved_cursor);
    set_cursor(11, 10);
    write_text(screen.use_bios, colours.box_attr, "Enter line to go to  ");
    // No number keeps the line aimed at last. The line table's numbers are
    // 16 bits wide, and a larger one wraps.
    int64_t target_line = view.target_line;
    if (loader.large) {
        read_long_number(target_line, large_line_digits);
    } else {
        auto number = static_cast<int16_t>(target_line);
        read_number(number);
        target_line = number;
    }
    if (target_line < 1) {
        target_line = 1;
    }
    hide_cursor_keeping_shape();
    go_to_target(target_line);
}
