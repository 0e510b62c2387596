// Start-up, the screen after loading, and shutdown: the order in which the
// viewer takes the screen, opens the document and gives the screen back.
#include "control/startup.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/display.h"
#include "control/command_loop.h"
#include "control/frame.h"
#include "control/options.h"
#include "control/screen_size.h"
#include "control/settings.h"
#include "document/document.h"
#include "document/line_table.h"
#include "document/loader.h"
#include "document/utf8_decoder.h"
#include "platform/pc/code_pages.h"
#include "platform/pc/dos_files.h"
#include "platform/pc/video_memory.h"
#include "popups/popups.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

constexpr int16_t text_area_top = 2;

void classify_adapter() {
    screen.adapter = detect_adapter();
    if (screen.adapter == adapter_class::cga) {
        screen.use_bios = 1;
    }
    if (in_ega_vga_family(screen.adapter)) {
        set_blink(screen.blink_mode);
    }
}

// The first page as it stands while nothing is loaded yet: lines 1 to a
// page, which loading fills in.
void fix_page_geometry() {
    view.page_height = lay_out_screen();
    view.top_line = 0;
    view.bottom_line = view.page_height - 1;
    view.first_shown = 1;
    view.last_shown = view.bottom_line + 1;
    place_title_fields();
}

void fix_video_constants() {
    screen.video_segment = screen_segment();
    if (screen.video_mode == 2) {
        screen.cga_video_on = 0x2D;
        screen.cga_video_off = 0x25;
    }
    screen.save_area = screen_copy.data();
}

// What the title row shows for standard input as the document.
constexpr char standard_input_title[] = "(standard input)";

// `file_name` keeps as much of the name as the title shows; the whole name
// opens the document. A UTF-8 name is kept in the code page's cells.
void keep_name(const std::string& name) {
    const CodePage* code_page = find_code_page(screen.code_page);
    const std::string shown = screen.utf8 && code_page != nullptr ? utf8_to_code_page(name, *code_page) : name;
    const std::size_t kept = std::min(shown.size(), file_name.size() - 1);
    std::memcpy(file_name.data(), shown.data(), kept);
    file_name[kept] = '\0';
}

// The document the command line names, standard input for "-", or the one
// whose name is typed at the prompt. A handle, or -1 when it cannot be opened.
int open_document(const char* argument) {
    if (argument != nullptr && std::strcmp(argument, standard_input_argument) == 0) {
        keep_name(standard_input_title);
        return dos_open_standard_input();
    }
    const std::string name = argument != nullptr ? std::string(argument) : ask_document_name();
    keep_name(name);
    return dos_open_document(name.c_str());
}

void report_file_not_found() {
    clear_screen(screen.last_row, screen.columns);
    set_cursor(0, 0);
    write_text(screen.use_bios, colours.text_attr, "File not found.");
    set_cursor_shape(screen.saved_cursor);
    set_cursor(2, 0);
}

void draw_frame() {
    clear_screen(screen.last_row, screen.columns);
    for (char& c : file_name) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    draw_title_row();
    draw_rule(1);
    blank_status_row();
}

// The loader is told a page's size, and draws the first page once it is
// complete; a document of a page or less is drawn when it has loaded.
LoadCalls load_calls_for(const Surroundings& surroundings) {
    LoadCalls calls;
    calls.page_lines = view.page_height;
    calls.first_page_complete = [] { draw_page(text_area_top); };
    calls.too_big = show_too_big_notice;
    calls.line_storage = surroundings.line_storage;
    return calls;
}

void complete_screen() {
    draw_legend();
    if (loader.first_page_shown == 0) {
        view.page_height = static_cast<int16_t>(document_lines());
        set_top_line(0);
        draw_page(text_area_top);
    }
    draw_rule(static_cast<int16_t>(screen.last_row - 1));
    draw_title_fields();
}

} // namespace

bool start_viewer(const char* document, const Surroundings& surroundings) {
    select_code_page(screen.code_page);
    classify_adapter();
    get_screen_geometry(screen.video_mode, screen.last_row, screen.columns);
    if (screen.columns > widest_screen || screen.last_row > last_row_limit) {
        set_cursor(10, 10);
        write_text(screen.use_bios, 4, "Cannot have more than 132 columns or 50 lines");
        return false;
    }
    screen.saved_cursor = hide_cursor();
    on_title_fields_moved(draw_title_row_again);
    fix_page_geometry();
    fix_video_constants();
    load_settings(surroundings.settings_root);
    clear_screen(screen.last_row, screen.columns);
    const int handle = open_document(document);
    if (handle < 0) {
        report_file_not_found();
        return false;
    }
    draw_frame();
    load_document(handle, load_calls_for(surroundings));
    complete_screen();
    return true;
}

void shut_down() {
    set_cursor_shape(screen.saved_cursor);
    clear_screen(screen.last_row, screen.columns);
}

std::string closing_note() {
    if (loader.large || loader.load_stopped == 0) {
        return "";
    }
    return "pel: only the first " + std::to_string(document_lines()) + " lines were shown; pel -L shows all of them\n";
}

int view_document(const char* document, const Surroundings& surroundings) {
    if (start_viewer(document, surroundings)) {
        command_loop();
        shut_down();
    }
    return 0;
}
