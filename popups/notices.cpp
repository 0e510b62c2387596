// Notices: a box over the screen with a few lines of text, until a key is
// pressed. They keep no data: the screen under a notice goes to the one
// save area and comes back from it.
#include <initializer_list>

#include "console/console.h"
#include "console/display.h"
#include "popups/popups.h"

namespace {

// One line of a notice: where it starts, its colour, and whether the
// cursor is left at its start rather than behind it.
struct NoticeLine {
    int16_t row;
    int16_t column;
    int16_t attr;
    bool cursor_stays;
    const char* text;
};

// The box spans the rows 6 to 20 and the columns `left` to 70. With
// `blank_after` a blank follows the last line through the console, as
// typed output would.
void show_notice(int16_t left, std::initializer_list<NoticeLine> lines, bool blank_after) {
    save_screen();
    draw_box(6, left, 20, 70, colours.box_attr, colours.box_attr);
    for (const NoticeLine& line : lines) {
        set_cursor(line.row, line.column);
        if (line.cursor_stays) {
            write_text_stay(screen.use_bios, line.attr, line.text);
        } else {
            write_text(screen.use_bios, line.attr, line.text);
        }
    }
    if (blank_after) {
        console_write(" ");
    }
    read_key();
    restore_screen();
}

} // namespace

void report_not_found() {
    show_notice(3,
                {{13, 20, colours.box_attr, true, "String not found before end of file"},
                 {18, 20, colours.status_attr, false, " *** Press any key to continue *** "}},
                true);
}

void show_too_long_notice() {
    show_notice(10,
                {{12, 18, colours.box_title_attr, false, " Input too long to be kept in its entirety -    "},
                 {13, 18, colours.box_title_attr, false, "         press any key to continue              "}},
                false);
}

void show_too_big_notice() {
    show_notice(10,
                {{12, 18, colours.box_title_attr, false, " File too big to be displayed in its entirety - "},
                 {13, 18, colours.box_title_attr, false, "         press any key to continue              "}},
                false);
}
