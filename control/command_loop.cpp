// The command loop: one key at a time, known by its scan code, dispatched
// to one command. Every command but F1 first takes the help panel away.
// Between two commands the screen may also take a new size, and a document
// still arriving is read on.
#include "control/command_loop.h"

#include <array>
#include <cstddef>

#include "console/console.h"
#include "control/arrivals.h"
#include "control/changed_file.h"
#include "control/screen_size.h"
#include "platform/pc/keystrokes.h"
#include "popups/popups.h"
#include "search/search.h"
#include "search/search_state.h"
#include "viewport/viewport.h"

namespace {

constexpr int16_t first_key = scan_code::f1;
constexpr int16_t last_key = scan_code::page_down;

using Command = void (*)();

void help_key() {
    if (!help_shown) {
        show_help();
    }
}

// What arrived while the panel was shown is drawn before the command.
void close_help_first() {
    close_help();
    catch_up_on_arrivals();
}

template <void (*command)()> void after_closing_help() {
    close_help_first();
    command();
}

void nothing() {}

// Indexed by scan code - 3Bh; codes without an action do nothing at all.
constexpr std::array<Command, last_key - first_key + 1> commands = {
    help_key,                            // 3Bh F1
    after_closing_help<ask_search>,      // 3Ch F2
    after_closing_help<find_next>,       // 3Dh F3
    after_closing_help<search_off>,      // 3Eh F4
    after_closing_help<ask_target_line>, // 3Fh F5
    nothing,                             // 40h F6
    nothing,                             // 41h F7
    nothing,                             // 42h F8
    nothing,                             // 43h F9
    close_help_first,                    // 44h F10
    nothing,                             // 45h Num Lock
    nothing,                             // 46h Scroll Lock
    after_closing_help<go_home>,         // 47h Home
    after_closing_help<line_up>,         // 48h Up
    after_closing_help<page_up>,         // 49h PgUp
    nothing,                             // 4Ah keypad minus
    after_closing_help<shift_left>,      // 4Bh Left
    nothing,                             // 4Ch keypad 5
    after_closing_help<shift_right>,     // 4Dh Right
    nothing,                             // 4Eh keypad plus
    after_closing_help<go_end>,          // 4Fh End
    after_closing_help<line_down>,       // 50h Down
    after_closing_help<page_down>,       // 51h PgDn
};

} // namespace

void command_loop() {
    for (;;) {
        const NewsWatch watch = document_watch();
        const int16_t code = read_command_key(watch.handle, watch.now);
        if (code == scan_code::escape) {
            return;
        }
        follow_changed_file();
        if (code == document_news) {
            take_document_news();
            continue;
        }
        if (code == new_screen_size) {
            follow_screen_size();
        } else if (code >= first_key && code <= last_key) {
            commands[static_cast<std::size_t>(code - first_key)]();
        }
        note_where_the_view_is();
    }
}
