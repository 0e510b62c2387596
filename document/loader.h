// Reading the document into the line table, with the progress line on the
// status row; the one who asks for the document is told when the first
// page is complete and when the document does not fit. Owns the loader's
// record and `line_buffer`.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "document/line_table.h"
#include "document/utf8_decoder.h"

constexpr int chunk_size = 10000; // the bytes one read asks for
constexpr int tab_fill = 2;       // the cells a TAB becomes
// The 32 characters between the program's name and the byte counts of the
// progress line; the help panel's title shows them too.
constexpr char program_notice[] = "Full-screen viewer of text files";
static_assert(sizeof(program_notice) == 33);

// Byte counts are 64 bits wide: a file may be larger than 4 GiB.
struct Loader {
    uint64_t file_length = 0; // the size the file says it has; 0 when not known
    bool length_known = true; // a pipe or a device has no size
    uint64_t read_total = 0;  // the progress line's total: the size + 1, or the bytes read so far + 1
    uint64_t bytes_read = 0;  // the bytes read so far, never above `read_total`
    uint64_t bytes_taken = 0; // the bytes examined so far; the last byte of the size ends the reading
    std::array<uint8_t, chunk_size> read_buffer{}; // the chunk read last
    int16_t line_pos = 0;                          // the length of the line being assembled in `line_buffer`
    int16_t end_of_data = 0;                       // 1 once the document's last byte has been examined
    int16_t first_page_shown = 0; // 1 once the document proved longer than a page and its first page was drawn
    int16_t load_stopped = 0;     // 1 once the notice that the document is too big has stopped loading
    // Whether the byte examined last completed a line, so that an input
    // that ends before its size says lets its last byte complete its line.
    bool last_byte_ended_line = true;
    // The progress line as last written on the status row, which nothing
    // else writes to while loading.
    std::array<char, 80> progress_shown{};
    // Whether the bytes are read as UTF-8: asked for, or the document
    // starts with a byte-order mark.
    bool decoding = false;
    Utf8Decoder decoder; // what decoding keeps from one chunk to the next
};

extern Loader loader; // the one loader, for the whole run
// The line being assembled.
extern std::array<char, 134> line_buffer;

// What the one who asks for the document gives the loader.
struct LoadCalls {
    // The lines of a page: one line more than that stored completes the
    // first page, and `first_page_complete` is called (it draws the page).
    int16_t page_lines = 0;
    std::function<void()> first_page_complete;
    // The table is full, memory has run out, or an input without a size
    // never ends: called once (it shows the notice), and loading stops.
    std::function<void()> too_big;
    LineStorage line_storage = allocate_from_heap; // where each line's text is stored
};

// An input of unknown size that goes on past this many bytes (a device that
// never ends) is too big, like a full table.
constexpr uint64_t unknown_size_limit = uint64_t{1} << 30;

// Reads the document on `handle` to its end, or until the table is full or
// memory runs out, and closes it.
void load_document(int handle, const LoadCalls& calls);
// For the line assembly while a document loads: the calls `load_document`
// was given; the first page is complete; the document is too big, which
// stops loading.
const LoadCalls& load_calls();
void report_first_page();
void stop_too_big();
// The progress line as loading left it, written whole on the status row
// again; nothing when no chunk was read.
void show_last_progress();
// The loader's record and `line_buffer` back as at program start.
void reset_loader();
