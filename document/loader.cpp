// The loader: chunks of the document straight from its handle, turned byte
// by byte into display lines. A TAB becomes two cells (byte 255 and a
// blank), control bytes vanish, and a line is wrapped at 132 characters.
#include <cstddef>
#include "document/loader.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "control/state.h"
#include "document/line_table.h"
#include "platform/dos_files.h"
#include "popups/popups.h"
#include "viewport/viewport.h"

Loader loader;
std::array<char, 134> line_buffer{};

namespace {

constexpr int wrap_position = 131;
constexpr uint8_t tab = 9;
constexpr uint8_t line_end = 10;
constexpr uint8_t tab_marker = 255;

void show_progress() {
    std::snprintf(format_buffer.data(), format_buffer.size(), "PEL 1.0  %s  %7" PRIu64 " bytes of %7" PRIu64 " read.",
                  program_notice, loader.bytes_read, loader.read_total);
    // The line starts in column 5 and never runs past its row.
    const int room = screen.columns - 5;
    if (room <= 0) {
        return;
    }
    if (room < static_cast<int>(format_buffer.size())) {
        format_buffer[static_cast<std::size_t>(room)] = '\0';
    }
    set_cursor(screen.last_row, 5);
    write_text(screen.use_bios, colours.status_attr, format_buffer.data());
}

void show_too_big_notice() {
    save_screen();
    draw_box(6, 10, 20, 70, colours.box_attr, colours.box_attr);
    set_cursor(12, 18);
    write_text(screen.use_bios, colours.box_title_attr, " File too big to be displayed in its entirety - ");
    set_cursor(13, 18);
    write_text(screen.use_bios, colours.box_title_attr, "         press any key to continue              ");
    read_key();
    loader.load_stopped = 1;
    restore_screen();
}

void append(uint8_t character) { line_buffer[static_cast<std::size_t>(loader.line_pos++)] = static_cast<char>(character); }

void complete_line() {
    line_buffer[static_cast<std::size_t>(loader.line_pos)] = '\0';
    const auto length = static_cast<std::size_t>(loader.line_pos);
    loader.line_pos = 0;
    char* storage = line_table.lines_stored < max_lines ? allocate_line_storage(length + 1) : nullptr;
    if (storage == nullptr) {
        show_too_big_notice();
        return;
    }
    std::memcpy(storage, line_buffer.data(), length + 1);
    line_table.lines[static_cast<std::size_t>(line_table.line_count)] = storage;
    ++line_table.lines_stored;
    ++line_table.line_count;
    // One line more than a page: the first page is complete.
    if (line_table.line_count == view.page_height + 1) {
        loader.first_page_shown = 1;
        draw_page();
    }
}

void take_byte(uint8_t b) {
    ++loader.bytes_taken;
    if (loader.length_known && loader.bytes_taken >= loader.file_length) {
        loader.end_of_data = 1;
    }
    if (b == tab) {
        append(tab_marker);
        for (int i = 1; i < tab_fill; ++i) {
            append(' ');
        }
        b = 31;
    }
    if (loader.line_pos >= wrap_position) {
        if (b > 31) {
            append(b);
        }
        b = line_end;
    }
    if (b >= 32 && b != 127) {
        append(b);
    }
    loader.last_byte_ended_line = b == line_end;
    if (b == line_end || loader.end_of_data != 0) {
        complete_line();
    }
}

// The end of input came before the end of data: a pipe, or a file that
// shrank while it was read. The last byte still completes its line, as the
// last byte of a file does.
void finish_unended_line() {
    if (loader.bytes_taken > 0 && !loader.last_byte_ended_line && loader.end_of_data == 0 &&
        loader.load_stopped == 0) {
        loader.end_of_data = 1;
        complete_line();
    }
}

} // namespace

void reset_loader() {
    loader = Loader{};
    line_buffer.fill(0);
}

void load_document(int handle) {
    const int64_t size = dos_file_size(handle);
    loader.length_known = size != unknown_file_size;
    loader.file_length = loader.length_known ? static_cast<uint64_t>(size) : 0;
    loader.read_total = loader.file_length + 1;
    loader.bytes_taken = 0;
    scroll_window(2, 0, static_cast<int16_t>(screen.last_row - 1), static_cast<int16_t>(screen.columns - 1), 0,
                  scroll_up, colours.text_attr);

    // Once the last byte has been examined nothing more is read, so that a
    // file that grows meanwhile cannot add bytes past its end.
    while (loader.load_stopped == 0 && loader.end_of_data == 0) {
        const int n = dos_read(handle, loader.read_buffer.data(), chunk_size);
        if (n <= 0) {
            finish_unended_line();
            break;
        }
        loader.bytes_read += static_cast<uint64_t>(n);
        if (!loader.length_known) {
            loader.read_total = loader.bytes_read + 1;
        }
        if (loader.bytes_read > loader.read_total) {
            loader.bytes_read = loader.read_total;
        }
        show_progress();
        for (int i = 0; i < n && loader.end_of_data == 0 && loader.load_stopped == 0; ++i) {
            take_byte(loader.read_buffer[static_cast<std::size_t>(i)]);
        }
        if (!loader.length_known && loader.bytes_taken >= unknown_size_limit && loader.load_stopped == 0) {
            show_too_big_notice();
        }
    }
    dos_close(handle);
}
