// The read loop: chunks of the document straight from its handle, the
// progress line after each, and the end of data at the document's size.
// Owns the loader's record and `line_buffer`.
#include "document/loader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "console/console.h"
#include "console/display.h"
#include "document/line_assembly.h"
#include "document/utf8_decoder.h"
#include "platform/pc/code_pages.h"
#include "platform/pc/dos_files.h"

Loader loader;
std::array<char, 134> line_buffer{};

namespace {

constexpr int16_t progress_column = 5;

const LoadCalls* current_calls = nullptr; // while a document loads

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

// The progress line is cut to 79 characters and to the row. Only the characters that differ from the line written
// before are written again, and the cursor is then put where writing the whole line leaves it: from one chunk to the
// next just a digit or two of the count of bytes read change, and the screen ends up the same.
void show_progress() {
    // Room for both counts at their widest.
    char text[128];
    char* out = put_text(text, "PEL 1.0  ");
    out = put_text(out, program_notice);
    out = put_text(out, "  ");
    out = put_count(out, loader.bytes_read);
    out = put_text(out, " bytes of ");
    out = put_count(out, loader.read_total);
    out = put_text(out, " read.");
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
    std::array<char, 80>& shown = loader.progress_shown;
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
    set_cursor(screen.last_row, static_cast<int16_t>(progress_column + static_cast<int>(kept)));
}

constexpr std::array<uint8_t, 3> byte_order_mark = {0xEF, 0xBB, 0xBF};

// Whether the `count` bytes at `bytes` are all or the start of a byte-order
// mark.
bool begins_byte_order_mark(const uint8_t* bytes, std::size_t count) {
    return std::equal(bytes, bytes + std::min(count, byte_order_mark.size()), byte_order_mark.begin());
}

void start_decoding() {
    loader.decoding = true;
    const CodePage* code_page = find_code_page(screen.code_page);
    prepare_decoding(code_page != nullptr ? *code_page : *find_code_page(default_code_page));
}

// Decoded cells go through the line assembly's rules as bytes would, until
// the notice stops loading.
void take_cells(const uint8_t* cells, std::size_t count) {
    if (loader.load_stopped == 0) {
        take_bytes(cells, count);
    }
}

// The document's end for a decoded document: what the decoder held back,
// then the line it leaves unended.
void finish_decoding() {
    finish_utf8(loader.decoder, take_cells);
    if (loader.load_stopped == 0) {
        finish_unended_line();
    }
}

// The chunk's bytes through the decoder: a chunk that holds the document's
// last byte ends it.
void decode_chunk(const uint8_t* bytes, uint64_t count, bool holds_last_byte) {
    decode_utf8(loader.decoder, bytes, static_cast<std::size_t>(count), take_cells);
    loader.bytes_taken += count;
    if (holds_last_byte && loader.load_stopped == 0) {
        loader.end_of_data = 1;
        finish_decoding();
    }
}

// The bytes of a chunk that belong to the document: all of them, or those
// up to its size, the last of which completes the line. A byte-order mark
// at the start is dropped, and the document is then decoded as UTF-8.
void examine_chunk(int delivered) {
    auto count = static_cast<uint64_t>(delivered);
    bool holds_last_byte = false;
    if (loader.length_known && loader.file_length - loader.bytes_taken <= count) {
        count = loader.file_length - loader.bytes_taken;
        holds_last_byte = true;
    }
    const uint8_t* bytes = loader.read_buffer.data();
    if (loader.bytes_taken == 0 && count >= byte_order_mark.size() &&
        begins_byte_order_mark(bytes, static_cast<std::size_t>(count))) {
        start_decoding();
        loader.bytes_taken = byte_order_mark.size();
        bytes += byte_order_mark.size();
        count -= byte_order_mark.size();
        if (count == 0 && holds_last_byte) {
            loader.end_of_data = 1;
            return;
        }
    }
    if (loader.decoding) {
        decode_chunk(bytes, count, holds_last_byte);
        return;
    }
    const auto before_last = static_cast<std::size_t>(holds_last_byte ? count - 1 : count);
    take_bytes(bytes, before_last);
    loader.bytes_taken += before_last;
    if (holds_last_byte && loader.load_stopped == 0) {
        ++loader.bytes_taken;
        loader.end_of_data = 1;
        take_last_byte(bytes[before_last]);
    }
}

// Reads the next chunk into `read_buffer`. The first one is read on while
// it is shorter than a byte-order mark and begins as one, so that a pipe
// that gives a byte at a time has its mark found too.
int read_chunk(int handle) {
    uint8_t* const buffer = loader.read_buffer.data();
    int n = dos_read(handle, buffer, chunk_size);
    while (loader.bytes_read == 0 && n > 0 && static_cast<std::size_t>(n) < byte_order_mark.size() &&
           begins_byte_order_mark(buffer, static_cast<std::size_t>(n))) {
        const int more = dos_read(handle, buffer + n, chunk_size - n);
        if (more <= 0) {
            break;
        }
        n += more;
    }
    return n;
}

} // namespace

const LoadCalls& load_calls() { return *current_calls; }

void report_first_page() {
    loader.first_page_shown = 1;
    if (current_calls->first_page_complete) {
        current_calls->first_page_complete();
    }
}

void stop_too_big() {
    if (current_calls->too_big) {
        current_calls->too_big();
    }
    loader.load_stopped = 1;
}

void show_last_progress() {
    if (loader.bytes_read == 0) {
        return;
    }
    loader.progress_shown.fill('\0');
    show_progress();
}

void reset_loader() {
    loader = Loader{};
    line_buffer.fill(0);
}

void load_document(int handle, const LoadCalls& calls) {
    current_calls = &calls;
    const int64_t size = dos_file_size(handle);
    loader.length_known = size != unknown_file_size;
    loader.file_length = loader.length_known ? static_cast<uint64_t>(size) : 0;
    loader.read_total = loader.file_length + 1;
    loader.bytes_taken = 0;
    loader.progress_shown.fill('\0');
    loader.decoder = Utf8Decoder{};
    if (screen.utf8) {
        start_decoding();
    }
    scroll_window(2, 0, static_cast<int16_t>(screen.last_row - 1), static_cast<int16_t>(screen.columns - 1), 0,
                  scroll_up, colours.text_attr);

    // Once the last byte has been examined nothing more is read, so that a
    // file that grows meanwhile cannot add bytes past its end.
    while (loader.load_stopped == 0 && loader.end_of_data == 0) {
        const int n = read_chunk(handle);
        if (n <= 0) {
            if (loader.decoding) {
                finish_decoding();
            } else {
                finish_unended_line();
            }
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
            stop_too_big();
        }
    }
    dos_close(handle);
    current_calls = nullptr;
}
