// The read loop: chunks of the document straight from its handle, the
// progress line after each, and the end of data at the document's size.
// Owns the loader's record and `line_buffer`.
#include "document/loader.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "console/console.h"
#include "control/state.h"
#include "document/line_assembly.h"
#include "document/too_big_notice.h"
#include "platform/dos_files.h"

Loader loader;
std::array<char, 134> line_buffer{};

namespace {

constexpr int16_t progress_column = 5;

void show_progress() {
    std::snprintf(format_buffer.data(), format_buffer.size(), "PEL 1.0  %s  %7" PRIu64 " bytes of %7" PRIu64 " read.",
                  program_notice, loader.bytes_read, loader.read_total);
    // Counts of more than seven digits make the line longer; it is cut at
    // the end of its row rather than run onto the next.
    const int room = screen.columns - progress_column;
    if (room <= 0) {
        return;
    }
    if (room < static_cast<int>(format_buffer.size())) {
        format_buffer[static_cast<std::size_t>(room)] = '\0';
    }
    set_cursor(screen.last_row, progress_column);
    write_text(screen.use_bios, colours.status_attr, format_buffer.data());
}

// The bytes of a chunk that belong to the document: all of them, or those
// up to its size, the last of which completes the line.
void examine_chunk(int delivered) {
    auto count = static_cast<uint64_t>(delivered);
    bool holds_last_byte = false;
    if (loader.length_known && loader.file_length - loader.bytes_taken <= count) {
        count = loader.file_length - loader.bytes_taken;
        holds_last_byte = true;
    }
    const uint8_t* bytes = loader.read_buffer.data();
    const std::size_t before_last = holds_last_byte ? count - 1 : count;
    take_bytes(bytes, before_last);
    loader.bytes_taken += before_last;
    if (holds_last_byte && loader.load_stopped == 0) {
        ++loader.bytes_taken;
        loader.end_of_data = 1;
        take_last_byte(bytes[before_last]);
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
        loader.bytes_read = std::min(loader.bytes_read, loader.read_total);
        show_progress();
        examine_chunk(n);
        if (!loader.length_known && loader.bytes_taken > unknown_size_limit && loader.load_stopped == 0) {
            show_too_big_notice();
        }
    }
    dos_close(handle);
}
