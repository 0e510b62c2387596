// Start-up, the screen after loading, and shutdown: the order in which the
// viewer takes the screen, opens the document and gives the screen back.
#include "control/startup.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/display.h"
#include "control/arrivals.h"
#include "control/command_loop.h"
#include "control/frame.h"
#include "control/options.h"
#include "control/reading.h"
#include "control/screen_size.h"
#include "control/settings.h"
#include "control/typed_ahead.h"
#include "document/document.h"
#include "document/document_bytes.h"
#include "document/following.h"
#include "document/kept_bounds.h"
#include "document/loader.h"
#include "document/utf8_decoder.h"
#include "platform/pc/code_pages.h"
#include "platform/pc/dos_console.h"
#include "platform/pc/dos_files.h"
#include "platform/pc/dos_memory.h"
#include "platform/pc/escaped_text.h"
#include "platform/pc/presenter.h"
#include "popups/popups.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// What the title row shows for standard input as the document.
constexpr char standard_input_title[] = "(standard input)";
// What the messages on standard error call it.
constexpr char standard_input_name[] = "standard input";

// The document as the messages on standard error name it, and why it did
// not open.
struct Opening {
    std::string name;    // the whole name, as given or typed; `standard_input_name` for standard input
    std::string failure; // the system's words for why it did not open; empty when it opened or was not tried
};

Opening opening;

// `file_name` keeps as much of the name as the title shows; the whole name
// opens the document. A UTF-8 name is kept in the code page's cells.
void keep_name(const std::string& name) {
    const CodePage* code_page = find_code_page(reading.code_page);
    const std::string shown = reading.utf8 && code_page != nullptr ? utf8_to_code_page(name, *code_page) : name;
    const std::size_t kept = std::min(shown.size(), file_name.size() - 1);
    std::memcpy(file_name.data(), shown.data(), kept);
    file_name[kept] = '\0';
}

// The document the command line names, standard input for "-", or the one
// whose name is typed at the prompt. Without a name, standard input that is
// not the console is the document, as "-" makes it: pel is then the pager
// at the end of a pipe, whose first line is no file name. A handle, or -1
// when it cannot be opened. A growing file is followed by the name from
// the start, so that no change while it is read goes unnoticed.
int open_document(const char* argument) {
    int handle = -1;
    if (argument != nullptr ? std::strcmp(argument, standard_input_argument) == 0 : !dos_standard_input_is_console()) {
        keep_name(standard_input_title);
        opening.name = standard_input_name;
        handle = dos_open_standard_input();
    } else {
        opening.name = argument != nullptr ? std::string(argument) : ask_document_name();
        keep_name(opening.name);
        handle = dos_open_document(opening.name.c_str());
        if (handle >= 0 && reading.growing) {
            follow_by_name(opening.name.c_str(), handle);
        }
    }
    if (handle < 0) {
        opening.failure = dos_extended_error();
    }
    return handle;
}

// "pel: NAME: " for a message on standard error: no byte of the name
// reaches the terminal as a control sequence.
std::string message_start() { return "pel: " + escaped_text(opening.name) + ": "; }

// The read error to name on the way out: the one that ended the loading,
// else the first that struck while lines were read back from the file or
// from the stream's copy. A line read back then shows what could be read.
std::string read_error() { return !loader.read_error.empty() ? loader.read_error : read_back_failure(); }

void report_file_not_found() {
    clear_screen(screen.last_row, screen.columns);
    set_cursor(0, 0);
    write_text(screen.use_bios, colours.text_attr, "File not found.");
    set_cursor_shape(screen.saved_cursor);
    set_cursor(2, 0);
}

void draw_frame() {
    clear_screen(screen.last_row, screen.columns);
    draw_title_row();
    draw_rule(1);
    blank_status_row();
}

// The loader has the progress line shown after each chunk, is told a page's
// size, and has the first page drawn once it is complete; a document of a
// page or less is drawn when it has loaded. It stops reading for the Esc
// that will end the viewer.
LoadCalls load_calls_for(const Surroundings& surroundings) {
    LoadCalls calls;
    calls.progress = show_progress;
    calls.page_lines = view.page_height;
    calls.first_page_complete = [] {
        if (loader.growing) {
            view_from_end();
        }
        draw_page(text_area_top);
        presenter().first_page_complete();
    };
    calls.too_big = show_too_big_notice;
    calls.line_storage = surroundings.line_storage;
    calls.text_attr = static_cast<uint8_t>(colours.text_attr);
    calls.typed_keys_end = typed_keys_end_viewer;
    calls.kept_bound = [bound = surroundings.kept_bound] {
        return bound != 0 ? bound : memory_bound(dos_memory_figures());
    };
    calls.too_long = show_too_long_notice;
    return calls;
}

void complete_screen() {
    draw_status_row();
    if (!loader.first_page_shown) {
        fit_view(view.page_height);
        if (loader.growing) {
            view_from_end();
        }
        draw_page(text_area_top);
    }
    draw_rule(static_cast<int16_t>(screen.last_row - 1));
    view.total_shown = document_lines();
    draw_title_fields();
}

} // namespace

bool start_viewer(const char* document, const Surroundings& surroundings) {
    opening = Opening{};
    select_code_page(reading.code_page);
    take_screen();
    if (screen.columns > widest_screen || screen.last_row > last_row_limit) {
        set_cursor(10, 10);
        write_text(screen.use_bios, 4, "Cannot have more than 132 columns or 50 lines");
        return false;
    }
    hide_cursor_keeping_shape();
    on_title_fields_moved(draw_title_row_again);
    open_view(lay_out_screen());
    fix_video_constants();
    load_settings(surroundings.settings_root);
    clear_screen(screen.last_row, screen.columns);
    const int handle = open_document(document);
    if (handle < 0) {
        report_file_not_found();
        return false;
    }
    draw_frame();
    blank_text_area();
    load_document(handle, reading, load_calls_for(surroundings));
    complete_screen();
    return true;
}

void shut_down() {
    set_cursor_shape(screen.saved_cursor);
    clear_screen(screen.last_row, screen.columns);
}

std::string closing_note() {
    if (!opening.failure.empty()) {
        return opening.name.empty() ? "pel: no file name was given\n" : message_start() + opening.failure + "\n";
    }
    std::string note;
    if (const std::string error = read_error(); !error.empty()) {
        note += message_start() + error + " after reading " + std::to_string(loader.bytes_read) + " bytes\n";
    }
    if (loader.bound_reached) {
        const int64_t lines = document_lines();
        note += "pel: only the first " + std::to_string(loader.bytes_read) + " bytes of the input were read, " +
                std::to_string(lines) + (lines == 1 ? " line" : " lines") + ": more would not fit in memory\n";
    }
    if (!loader.large && loader.no_end_seen) {
        // Such an input may never end, -L or not.
        const int64_t lines = document_lines();
        note += "pel: the input did not end within " + std::to_string(unknown_size_limit >> 30) +
                " GiB; only its first " + std::to_string(loader.bytes_taken) + " bytes were shown, " +
                std::to_string(lines) + (lines == 1 ? " line\n" : " lines\n");
    } else if (!loader.large && loader.load_stopped) {
        note +=
            "pel: only the first " + std::to_string(document_lines()) + " lines were shown; pel -L shows all of them\n";
    }
    return note;
}

int exit_status() { return opening.failure.empty() && read_error().empty() ? 0 : 1; }

int view_document(const char* document, const Surroundings& surroundings) {
    if (start_viewer(document, surroundings)) {
        command_loop();
        shut_down();
    }
    return exit_status();
}
