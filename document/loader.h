// Reading the document into the line table; the one who asks for the
// document is told after each chunk read (for the progress line), when the
// first page is complete and when the document does not fit. Owns the
// loader's record.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "document/colour_escapes.h"
#include "document/large_count.h"
#include "document/line_table.h"
#include "document/utf8_decoder.h"
#include "platform/pc/code_pages.h"

constexpr int chunk_size = 10000;         // the bytes one read asks for
constexpr int large_chunk_size = 1 << 20; // the same for a large document
constexpr int large_line_digits = 12;     // the digits of a line number the prompt takes for one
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
    std::string read_error;   // why a read failed, which ended the document there; empty when none did
    std::array<uint8_t, chunk_size> read_buffer{}; // the chunk read last
    LineCount count;                               // the assembly of the lines, and a large document's count
    bool end_of_data = false;                      // once the document's last byte has been examined
    bool first_page_shown = false; // once the document proved longer than a page and its first page was drawn
    bool load_stopped = false;     // once the notice that the document is too big has stopped loading
    bool bound_reached = false;    // a stream under -L was read no further once its kept bytes reached the bound
    bool no_end_seen = false;      // an input without a size went on past `unknown_size_limit` and was read no further
    // -L: the document is large. Its lines are counted, with no limit but
    // memory's, and their starts kept in the line index; the file stays
    // open, or a stream is kept, to build the lines from.
    bool large = false;
    // Whether the bytes are read as UTF-8: asked for, or the document
    // starts with a byte-order mark.
    bool decoding = false;
    Utf8Decoder decoder; // what decoding keeps from one chunk to the next
    // -R: the escape sequences in the text are read as colours and taken
    // out, as the reading says.
    bool colours = false;
    EscapeReader escapes; // what reading them keeps from one chunk to the next
    // -u: the overstrikes of the text show as colours (bold, underline).
    bool overstrike_colours = false;
    uint8_t text_attr = 0; // the attribute of text without colours of its own
    // -L: the document is read between keys, as it arrives, until its end
    // (the end of a stream, or a file's size when reading started).
    bool arriving = false;
    // --follow: the document has no end: its reading goes on whatever
    // arrives after the bytes read so far.
    bool growing = false;
};

extern Loader loader; // the one loader, for the whole run

// How the document is read: the command line's choices, which the one who
// asks for the document hands in.
struct Reading {
    int16_t code_page = default_code_page; // the code page UTF-8 is decoded into
    bool utf8 = false;                     // the bytes are UTF-8 from the start, byte-order mark or not
    bool large = false;                    // -L: the document is read as a large one
    bool colours = false;                  // -R: its escape sequences are read as colours
    bool growing = false;                  // --follow: the document grows, and is read as a large one
};

// What the one who asks for the document gives the loader.
struct LoadCalls {
    // A chunk has been read, and `bytes_read` and `read_total` count it:
    // called before its bytes are examined (it shows the progress line).
    std::function<void()> progress;
    // The lines of a page: one line more than that stored completes the
    // first page, and `first_page_complete` is called (it draws the page).
    int16_t page_lines = 0;
    std::function<void()> first_page_complete;
    // The table is full, memory has run out, or an input without a size
    // never ends: called once (it shows the notice), and loading stops.
    std::function<void()> too_big;
    LineStorage line_storage = allocate_from_heap; // where each line's text is stored
    uint8_t text_attr = 2;                         // the attribute of text without colours of its own, as -R reads it
    // Under -L, the most memory a stream's index and the copy of it kept
    // in memory may take (0: no bound), asked once as the stream starts to
    // be kept: a file never needs it, and the machine's figures take a
    // while to read. At the bound the reading stops, its last line kept,
    // and `too_long` is called (it shows the notice).
    std::function<uint64_t()> kept_bound;
    std::function<void()> too_long;
    // Whether the keys typed so far will end the viewer: a stream, or a
    // large document, is then read no further, as at its end. Asked before
    // each read and while a stream keeps the reader waiting.
    std::function<bool()> typed_keys_end;
};

// An input of unknown size that goes on past this many bytes (a device that
// never ends) is too big, like a full table, and the line it was in the
// middle of is kept, as a file's last line is; a large document has no such
// limit.
constexpr uint64_t unknown_size_limit = uint64_t{1} << 30;

// Reads the document on `handle` as `reading` says to its end, or until the
// table is full or memory runs out, and closes it; a large document's file
// stays open. The text area is left as it is: the one who asks blanks it.
// A large document is read only until its first page is complete, or as
// far as has arrived: `arriving` then tells that the rest is read by
// `read_arrived`, with the same reading and calls, which are kept.
void load_document(int handle, const Reading& reading, const LoadCalls& calls);
// One step of a large document's reading between keys: what has arrived,
// up to a large chunk, read and counted, the calls told as while loading.
// Nothing when it is not `arriving`.
void read_arrived();
// Where the next step's bytes come from while the document is `arriving`:
// a handle that is readable once they have come (-1 for none), or bytes
// there to be read at once.
struct ArrivalWatch {
    int handle = -1;  // readable when bytes have come, or the input has ended
    bool now = false; // bytes can be read without waiting
};
ArrivalWatch arrival_watch();
// Whether the file of a large document still has the last bytes read where
// they were read: one cut short, or rewritten since, has not.
bool bytes_read_still_there();
// --follow: the file read from its start again on `handle`, after it was
// cut short or replaced under its name; the lines counted so far are
// forgotten. The handle before is closed.
void read_again_from_start(int handle);
// What a count again of a large document's file found.
enum class Recount {
    same_lines,  // its lines start where they did
    lines_moved, // its lines are others now
};
// A large document's file, read to its end, that has changed on disc since
// its lines were counted (`counted_file_changed`) is counted again from its
// start, at once, read as at first and with the same calls, so that its
// lines are what it now holds.
Recount count_file_again();
// The loader's record back as at program start, the large document's
// index and bytes given back.
void reset_loader();
