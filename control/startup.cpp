// Start-up, the screen after loading, and shutdown: the order in which the
// viewer takes the screen, opens the document and gives the screen back.
#include "control/startup.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/display.h"
#include "control/command_loop.h"
#include "control/frame.h"
#include "control/options.h"
#include "control/settings.h"
#include "document/line_table.h"
#include "document/loader.h"
#include "document/utf8_decoder.h"
#include "platform/pc/code_pages.h"
#include "platform/pc/dos_files.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// Room for any name the system can open: a typed name cut to fit would
// open a different file, and one this long opens nothing anyway.
constexpr int16_t typed_name_size = PATH_MAX + 1;

void classify_adapter() {
    screen.adapter = detect_adapter();
    if (screen.adapter == adapter_class::cga) {
        screen.use_bios = 1;
    }
    if (in_ega_vga_family(screen.adapter)) {
        set_blink(screen.blink_mode);
    }
}

void fix_page_geometry() {
    // Below 4 rows there is no text area; a page of one line keeps every
    // move within the document, and what lies off the screen is not shown.
    view.page_height = std::max<int16_t>(1, static_cast<int16_t>(screen.last_row - 3));
    view.top_line = 0;
    view.bottom_line = static_cast<int16_t>(view.page_height - 1);
    view.first_shown = 1;
    view.last_shown = static_cast<int16_t>(view.bottom_line + 1);
    place_title_fields();
}

void fix_video_constants() {
    if (screen.video_mode == 7) {
        screen.video_segment = 0xB000;
    } else if (screen.video_mode == 2) {
        screen.cga_video_on = 0x2D;
        screen.cga_video_off = 0x25;
    }
    screen.screen_bytes = static_cast<int16_t>((screen.last_row + 1) * screen.columns * 2);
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

std::string ask_document_name() {
    set_cursor(1, 1);
    write_text(screen.use_bios, colours.text_attr, "Enter file name (with path if necessary) ");
    std::array<char, typed_name_size> typed{};
    read_line(typed.data(), typed_name_size);
    return typed.data();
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

void complete_screen() {
    draw_legend();
    if (loader.first_page_shown == 0) {
        view.page_height = line_table.line_count;
        view.top_line = 0;
        view.bottom_line = static_cast<int16_t>(line_table.line_count - 1);
        view.first_shown = 1;
        view.last_shown = line_table.line_count;
        draw_page();
    }
    draw_rule(static_cast<int16_t>(screen.last_row - 1));
    draw_title_fields();
}

} // namespace

bool start_viewer(const char* document) {
    select_code_page(screen.code_page);
    classify_adapter();
    get_screen_geometry(screen.video_mode, screen.last_row, screen.columns);
    if (screen.columns > widest_screen || screen.last_row > last_row_limit) {
        set_cursor(10, 10);
        write_text(screen.use_bios, 4, "Cannot have more than 132 columns or 50 lines");
        return false;
    }
    screen.saved_cursor = hide_cursor();
    fix_page_geometry();
    fix_video_constants();
    load_settings();
    clear_screen(screen.last_row, screen.columns);
    const int handle = open_document(document);
    if (handle < 0) {
        report_file_not_found();
        return false;
    }
    draw_frame();
    load_document(handle);
    complete_screen();
    return true;
}

void shut_down() {
    set_cursor_shape(screen.saved_cursor);
    clear_screen(screen.last_row, screen.columns);
}

int view_document(const char* document) {
    if (start_viewer(document)) {
        command_loop();
        shut_down();
    }
    return 0;
}

int pel_main(int argc, char** argv) {
    const CommandLine command = read_command_line(argc, argv);
    if (command.request != Request::view) {
        return answer_command_line(command);
    }
    screen.code_page = command.code_page;
    screen.utf8 = command.utf8;
    return view_document(command.document);
}
