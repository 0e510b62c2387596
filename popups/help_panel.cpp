// The help panel: the keys listed in a box that stays on the screen until
// the next command, with the page it covers kept in the save area.
#include <string>

#include "console/console.h"
#include "console/display.h"
#include "document/loader.h"
#include "popups/popups.h"

namespace {

// One piece of the panel's text. `cursor_moves` picks the writer that leaves the cursor behind the
// text, and an entry with column -1 depends on that: it starts where its predecessor stopped, and
// its own `row` is not read.
struct HelpText {
    int16_t row;
    int16_t column; // -1: where the previous text left the cursor
    bool emphasised;
    bool cursor_moves;
    const char* text;
};

// The order matters, since a key's label must come directly before its description. " F2  " starts
// at column 10 and is five characters long, so the description after it begins at column 15.
constexpr HelpText help_texts[] = {
    {4, 12, false, true, "Up and down arrow keys - scroll up or down 1 line"},
    {5, 12, false, true, "Left and right arrow keys - scroll left or right"},
    {6, 12, false, true, "PgUp, PgDn - scroll up or down 1 screen"},
    {7, 12, false, true, "Home, End - go to beginning or end of document"},
    {8, 12, false, true, "Esc - exit the programme"},
    {9, 28, true, false, " FUNCTION KEYS   "},
    {10, 10, true, true, " F2  "},
    {10, -1, false, false, "  -  define string to be sought                  "},
    {11, 10, true, true, " F3  "},
    {11, -1, false, false, "  -  find next occurrence of string              "},
    {12, 10, true, true, " F4  "},
    {12, -1, false, false, "  -  switch string search off                    "},
    {13, 10, true, true, " F5  "},
    {13, -1, false, false, "  -  go to particular line                       "},
    {17, 10, true, true, " F10 "},
    {17, -1, false, false, "  -  leave menu                                  "},
    {19, 20, true, true, " *** Press appropriate function key *** "},
};

} // namespace

// While this is true the save area holds the page under the panel. The notices and the search
// prompt save into the same area, so the panel has to be closed or dropped before they run.
bool help_shown = false;

// The page is saved before the box is drawn, or the box would be part of the copy. The same holds
// for a second call while the panel is up: it would save the panel over the page.
void show_help() {
    save_screen();
    draw_box(2, 3, 20, 70, colours.box_attr, colours.box_attr);
    set_cursor(3, 11);
    const std::string title = std::string("PEL version 1.0    ") + program_notice;
    write_text(screen.use_bios, colours.box_title_attr, title.c_str());
    for (const HelpText& t : help_texts) {
        if (t.column >= 0) {
            set_cursor(t.row, t.column);
        }
        const int16_t attr = t.emphasised ? colours.box_title_attr : colours.box_attr;
        if (t.cursor_moves) {
            write_text(screen.use_bios, attr, t.text);
        } else {
            write_text_stay(screen.use_bios, attr, t.text);
        }
    }
    help_shown = true;
}

void reset_help() { help_shown = false; }

// The flag is read before it is cleared, so a second call returns false. The save area is left as
// it is.
bool drop_help() {
    const bool was_shown = help_shown;
    help_shown = false;
    return was_shown;
}

void close_help() {
    // Without this test a call with no panel up would put an old copy over the current screen.
    if (help_shown) {
        restore_screen();
        help_shown = false;
    }
}
