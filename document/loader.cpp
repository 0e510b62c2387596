// The read loop: chunks of the document straight from its handle, the
// progress reported after each, and the end of data at the document's size.
// Its lines go to the line table, or for a large document to the count.
// Owns the loader's record.
#include "document/loader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "document/count_ahead.h"
#include "document/document.h"
#include "document/document_bytes.h"
#include "document/file_changes.h"
#include "document/line_assembly.h"
#include "document/line_index.h"
#include "document/utf8_decoder.h"
#include "platform/pc/code_pages.h"
#include "platform/pc/dos_files.h"

Loader loader;

namespace {

const Reading* current_reading = nullptr; // while a document loads
const LoadCalls* current_calls = nullptr; // the same
// The Esc that will end the viewer, typed while a stream or a large file
// is read, ends the reading there, as its end would, whether or not the
// stream keeps the reader waiting: one that never stalls would otherwise
// never end. The Esc stays typed, for the command loop to leave by. An
// Esc that a prompt or a notice will take leaves the reading be.
bool reads_end_on_escape = false;

bool typed_keys_end() { return current_calls->typed_keys_end && current_calls->typed_keys_end(); }

// A large document's first step reads no more than this, which holds the
// first page of most documents: a large chunk's buffer would be that much
// memory touched for the first time before the page is drawn, which costs
// more than the rest of the start-up together. The steps after it read a
// large chunk.
constexpr int first_step_size = 1 << 15;

// A large document's reading between keys.
struct Arrival {
    Reading reading;             // what `load_document` was given, for the steps after it
    LoadCalls calls;             // the same
    int handle = -1;             // the document's
    std::vector<uint8_t> buffer; // a large chunk, or the first step's
    int held = 0;                // bytes at the start of `buffer` read but not examined: a mark's start
    bool at_end_of_file = false; // a growing file's last read found its end
    // The last bytes read, which a file rewritten since no longer has
    // where they were read.
    std::array<uint8_t, 64> tail{};
    std::size_t tail_length = 0;
    uint64_t kept_bound = 0;  // a stream's, as the calls gave it (0: no bound)
    bool ahead_asked = false; // the second half of the file was asked to be counted ahead
};

Arrival arrival;

// A large document's file, not followed: how it was when its count began,
// so that a change on disc after the count is seen.
FileStamp counted_stamp;

// Where every line starts, in one number: the same for the same starts.
uint64_t index_signature() {
    const int64_t lines = indexed_lines();
    uint64_t signature = static_cast<uint64_t>(lines);
    for (int64_t i = 1; i <= lines; ++i) {
        signature = (signature ^ indexed_line_start(i)) * 0x100000001B3ULL;
    }
    return signature;
}

void report_first_page() {
    loader.first_page_shown = true;
    if (current_calls->first_page_complete) {
        current_calls->first_page_complete();
    }
}

// The document is too big: the one who asked is told, and loading stops.
void stop_too_big() {
    if (current_calls->too_big) {
        current_calls->too_big();
    }
    loader.load_stopped = true;
}

// A stream under -L whose index and memory copy have reached the bound:
// what was read is kept, its last line too, and the reading ends there.
void stop_at_bound() {
    loader.bound_reached = true;
    finish_line_count(loader.count);
    if (current_calls->too_long) {
        current_calls->too_long();
    }
    loader.load_stopped = true;
}

bool past_bound() { return arrival.kept_bound != 0 && bytes_in_memory() + line_index_bytes() > arrival.kept_bound; }

// An input without a size has gone on too long: it is read no further, as
// at its end, and then it is too big. The line it was in keeps what came
// of it, unless that line fills a table already full.
void stop_at_size_limit() {
    loader.no_end_seen = true;
    finish_unended_line(loader.count.assembly);
    if (!loader.load_stopped) {
        stop_too_big();
    }
}

constexpr std::array<uint8_t, 3> byte_order_mark = {0xEF, 0xBB, 0xBF};

// Whether the `count` bytes at `bytes` are all or the start of a byte-order
// mark.
bool begins_byte_order_mark(const uint8_t* bytes, std::size_t count) {
    return std::equal(bytes, bytes + std::min(count, byte_order_mark.size()), byte_order_mark.begin());
}

// From now on the bytes are decoded as UTF-8 before they are assembled.
void start_decoding() {
    loader.decoding = true;
    const CodePage* code_page = find_code_page(current_reading->code_page);
    prepare_decoding(code_page != nullptr ? *code_page : *find_code_page(default_code_page));
    loader.count.assembly.decoder = &loader.decoder;
}

// A complete line into the table, or the notice when the table is full or
// memory has run out.
bool store_line(LineAssembly& assembly, const char* text, int length, uint64_t) {
    const auto size = static_cast<std::size_t>(length);
    const std::size_t colour_bytes = assembly.line_colours != nullptr ? size : 0;
    char* storage =
        line_table.lines_stored < max_lines ? current_calls->line_storage(size + 1 + colour_bytes) : nullptr;
    if (storage == nullptr) {
        stop_too_big();
        return false;
    }
    std::memcpy(storage, text, size);
    storage[size] = '\0';
    if (colour_bytes > 0) {
        std::memcpy(storage + size + 1, assembly.line_colours, colour_bytes);
        line_table.coloured.set(static_cast<std::size_t>(line_table.line_count));
    }
    line_table.lines[static_cast<std::size_t>(line_table.line_count)] = storage;
    ++line_table.lines_stored;
    ++line_table.line_count;
    // One line more than a page: the first page is complete.
    if (line_table.line_count == current_calls->page_lines + 1) {
        report_first_page();
    }
    return !loader.load_stopped;
}

// How many bytes of a chunk of `delivered` belong to the document: all of
// them, or those up to its size, the last of which completes the line.
uint64_t bytes_of_document(int delivered, bool& holds_last_byte) {
    auto count = static_cast<uint64_t>(delivered);
    holds_last_byte = false;
    if (loader.length_known && !loader.growing && loader.file_length - loader.bytes_taken <= count) {
        count = loader.file_length - loader.bytes_taken;
        holds_last_byte = true;
    }
    return count;
}

// The bytes of a chunk that belong to the document, to the assembly or the
// count. A byte-order mark at the start is dropped, and the document is
// then decoded as UTF-8. A large document's count is given the mark all the
// same, which decodes to no cell: its lines are built again from their
// bytes, and its first one must start where they do.
void examine_chunk(const uint8_t* bytes, int delivered) {
    bool holds_last_byte = false;
    uint64_t count = bytes_of_document(delivered, holds_last_byte);
    if (loader.bytes_taken == 0 && count >= byte_order_mark.size() &&
        begins_byte_order_mark(bytes, static_cast<std::size_t>(count))) {
        start_decoding();
        if (count == byte_order_mark.size() && holds_last_byte) {
            loader.bytes_taken = byte_order_mark.size();
            loader.end_of_data = true;
            return;
        }
        if (!loader.large) {
            loader.bytes_taken = byte_order_mark.size();
            bytes += byte_order_mark.size();
            count -= byte_order_mark.size();
        }
    }
    LineAssembly& assembly = loader.count.assembly;
    if (loader.large) {
        count_lines(loader.count, bytes, static_cast<std::size_t>(count), loader.bytes_taken, holds_last_byte);
    } else {
        assemble_bytes(assembly, bytes, static_cast<std::size_t>(count), loader.bytes_taken, holds_last_byte);
    }
    loader.bytes_taken += count;
    if (holds_last_byte && !assembly.stopped) {
        loader.end_of_data = true;
    }
}

// Once one line more than a page has been counted the first page is
// complete; the count goes a chunk at a time, so it is drawn after the
// chunk that completed it.
void show_counted_first_page() {
    if (!loader.first_page_shown && indexed_lines() > current_calls->page_lines) {
        report_first_page();
    }
}

// A stream's bytes are kept before they are counted, so that a line can be
// built as soon as it is counted; memory for the index or for the copy
// running out brings up the notice.
bool keep_for_large(const uint8_t* bytes, int delivered) {
    if (loader.large && !loader.length_known && !keep_bytes(bytes, static_cast<std::size_t>(delivered))) {
        stop_too_big();
        return false;
    }
    return true;
}

void prepare_reading(int handle) {
    if (!loader.large) {
        loader.count.assembly.take_line = store_line;
        return;
    }
    start_line_count(loader.count);
    if (loader.length_known) {
        read_back_from_file(handle);
    } else {
        arrival.kept_bound = current_calls->kept_bound ? current_calls->kept_bound() : 0;
        start_keeping_bytes();
    }
}

// Reads the next chunk of up to `asked` bytes into `buffer`. The first one
// is read on while it is shorter than a byte-order mark and begins as one,
// so that a pipe that gives a byte at a time has its mark found too.
int read_chunk(int handle, uint8_t* buffer, int asked) {
    bool (*const stop)() = reads_end_on_escape ? typed_keys_end : nullptr;
    int n = dos_read(handle, buffer, asked, stop);
    while (loader.bytes_read == 0 && n > 0 && static_cast<std::size_t>(n) < byte_order_mark.size() &&
           begins_byte_order_mark(buffer, static_cast<std::size_t>(n))) {
        const int more = dos_read(handle, buffer + n, asked - n, stop);
        if (more <= 0) {
            break;
        }
        n += more;
    }
    return n;
}

} // namespace

void reset_loader() {
    stop_counting_ahead();
    forget_counted_file();
    loader = Loader{};
    arrival = Arrival{};
    reset_line_index();
    reset_document_bytes();
    forget_read_back_failure();
}

namespace {

// The reading between keys has ended: at the input's end (with the last
// line, which no line end completed), at the file's size, or stopped. A
// stream's handle is closed; a file's stays open to build the lines from.
void end_arrival(bool input_ended) {
    if (input_ended && !loader.end_of_data && !loader.load_stopped) {
        loader.read_error = dos_extended_error();
        finish_line_count(loader.count);
    }
    if (!loader.length_known) {
        dos_close(arrival.handle);
    } else if (!loader.growing) {
        note_counted_file(arrival.handle, counted_stamp, loader.bytes_taken);
    }
    loader.arriving = false;
    arrival.handle = -1;
    arrival.buffer = {};
}

// The bytes at hand, up to the buffer's size: a file's in one read, a
// stream's in as many as have come. Whether the input ended there: a
// growing file's end is no end, only news of it is awaited.
bool fill_step_buffer(int& n) {
    if (loader.bytes_read > 0) {
        arrival.buffer.resize(large_chunk_size);
    }
    uint8_t* const buffer = arrival.buffer.data();
    const auto size = static_cast<int>(arrival.buffer.size());
    const bool stream = dos_reads_may_wait(arrival.handle);
    // A file's count goes no further than where the count ahead began.
    const int wanted = loader.length_known && !loader.growing
                           ? static_cast<int>(reserve_step(loader.bytes_read + static_cast<uint64_t>(n),
                                                           loader.bytes_read + static_cast<uint64_t>(size)) -
                                              loader.bytes_read)
                           : size;
    while (n < wanted) {
        const int got = dos_read_arrived(arrival.handle, buffer + n, wanted - n);
        if (got == nothing_arrived) {
            return false;
        }
        if (got == 0) {
            arrival.at_end_of_file = loader.growing && !stream;
            return !arrival.at_end_of_file;
        }
        n += got;
        if (!stream) {
            break;
        }
    }
    arrival.at_end_of_file = false;
    return false;
}

// The first bytes are held back while they are fewer than a byte-order
// mark and begin as one, so that a stream that gives a byte at a time has
// its mark found too.
bool holds_mark_start(int n, bool input_ended) {
    return loader.bytes_read == 0 && !input_ended && n > 0 && static_cast<std::size_t>(n) < byte_order_mark.size() &&
           begins_byte_order_mark(arrival.buffer.data(), static_cast<std::size_t>(n));
}

// Decoding as the reading says, from the document's start.
void start_reading_bytes() {
    // A large document's count needs the lines' text alone; their colours
    // are read again when a line is built.
    loader.text_attr = current_calls->text_attr;
    loader.overstrike_colours = current_reading->utf8;
    if (loader.colours) {
        loader.escapes = escape_reader_for(current_calls->text_attr);
        read_escapes(loader.count.assembly, loader.escapes, current_calls->text_attr, !loader.large);
    }
    loader.decoder = Utf8Decoder{};
    if (current_reading->utf8) {
        start_decoding();
        if (!loader.large) {
            keep_overstrike_colours(loader.count.assembly, current_calls->text_attr);
        }
    }
}

// The last bytes read so far, after `n` more were read into the buffer.
void keep_tail(int n) {
    const auto count = static_cast<std::size_t>(n);
    std::array<uint8_t, 64>& tail = arrival.tail;
    const std::size_t kept = std::min(arrival.tail_length, tail.size() - std::min(count, tail.size()));
    std::memmove(tail.data(), tail.data() + arrival.tail_length - kept, kept);
    const std::size_t taken = std::min(count, tail.size());
    std::memcpy(tail.data() + kept, arrival.buffer.data() + count - taken, taken);
    arrival.tail_length = kept + taken;
}

// A file read to its size whose count has started, and that is long
// enough, has its second half counted ahead.
void ask_to_count_ahead() {
    if (!arrival.ahead_asked && loader.length_known && !loader.growing && loader.bytes_taken > 0 &&
        !loader.end_of_data && loader.bytes_read < loader.file_length / 2) {
        arrival.ahead_asked = true;
        start_counting_ahead(arrival.handle, loader.file_length, loader.bytes_read);
    }
}

// A step waits this long at most for the count ahead, so that a key is
// served as soon as it would be between two steps of reading.
constexpr int count_ahead_wait_ms = 5;

// The document's count has come to where the count ahead began: once that
// has counted, the document is read to its end, its last bytes those the
// count ahead read; if it failed, the document's count goes on. True when
// the step is taken by it.
bool meets_count_ahead() {
    if (!loader.length_known || loader.growing || loader.bytes_read == loader.file_length ||
        loader.bytes_read != counted_ahead_from(loader.file_length)) {
        return false;
    }
    const Ahead state = join_counted_ahead(count_ahead_wait_ms, arrival.tail, arrival.tail_length);
    if (state == Ahead::counted) {
        loader.bytes_read = loader.file_length;
        loader.bytes_taken = loader.file_length;
        loader.count.counted = loader.file_length;
        loader.end_of_data = true;
        if (arrival.calls.progress) {
            arrival.calls.progress();
        }
        show_counted_first_page();
        end_arrival(false);
    }
    return true;
}

} // namespace

bool bytes_read_still_there() {
    const uint64_t from = loader.bytes_read - arrival.tail_length;
    std::array<uint8_t, 64> now{};
    return read_document_bytes(from, now.data(), arrival.tail_length) == arrival.tail_length &&
           std::equal(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(arrival.tail_length),
                      arrival.tail.begin());
}

void read_arrived() {
    if (!loader.arriving) {
        return;
    }
    current_reading = &arrival.reading;
    current_calls = &arrival.calls;
    if (meets_count_ahead()) {
        return;
    }
    int n = arrival.held;
    arrival.held = 0;
    const bool input_ended = fill_step_buffer(n);
    if (holds_mark_start(n, input_ended)) {
        arrival.held = n;
        return;
    }
    if (n > 0) {
        keep_tail(n);
        loader.bytes_read += static_cast<uint64_t>(n);
        if (!loader.length_known || loader.growing) {
            loader.read_total = loader.bytes_read + 1;
        }
        loader.bytes_read = std::min(loader.bytes_read, loader.read_total);
        if (arrival.calls.progress) {
            arrival.calls.progress();
        }
        if (keep_for_large(arrival.buffer.data(), n)) {
            examine_chunk(arrival.buffer.data(), n);
            if (loader.count.assembly.stopped) {
                stop_too_big();
            } else if (!loader.length_known && !input_ended && past_bound()) {
                stop_at_bound();
            }
            show_counted_first_page();
            ask_to_count_ahead();
        }
    }
    if (loader.load_stopped || loader.end_of_data || input_ended) {
        end_arrival(input_ended);
    }
}

ArrivalWatch arrival_watch() {
    if (!loader.arriving) {
        return {};
    }
    if (dos_reads_may_wait(arrival.handle)) {
        return {arrival.handle, false};
    }
    return {-1, !arrival.at_end_of_file};
}

void read_again_from_start(int handle) {
    stop_counting_ahead();
    arrival.ahead_asked = false;
    reset_document_bytes();
    reset_line_index();
    reset_built_lines();
    read_back_from_file(handle);
    current_reading = &arrival.reading;
    current_calls = &arrival.calls;
    arrival.handle = handle;
    arrival.held = 0;
    arrival.at_end_of_file = false;
    arrival.tail_length = 0;
    loader.bytes_read = 0;
    loader.bytes_taken = 0;
    loader.read_total = 1;
    loader.end_of_data = false;
    loader.decoding = false;
    start_line_count(loader.count);
    start_reading_bytes();
}

Recount count_file_again() {
    const uint64_t lines_before = index_signature();
    // The reading again takes a handle of its own, and gives back the one
    // before.
    const int handle = dos_duplicate_handle(counted_file_handle());
    if (handle < 0) {
        return Recount::same_lines;
    }
    forget_counted_file();
    dos_rewind(handle);
    counted_stamp = dos_file_stamp(handle);
    read_again_from_start(handle);
    loader.file_length = static_cast<uint64_t>(std::max<int64_t>(counted_stamp.size, 0));
    loader.read_total = loader.file_length + 1;
    loader.load_stopped = false;
    // The page is drawn once the count is done, from what it found.
    loader.first_page_shown = true;
    arrival.buffer.resize(large_chunk_size);
    loader.arriving = true;
    while (loader.arriving) {
        read_arrived();
    }
    return index_signature() == lines_before ? Recount::same_lines : Recount::lines_moved;
}

void load_document(int handle, const Reading& reading, const LoadCalls& calls) {
    current_reading = &reading;
    current_calls = &calls;
    loader.large = reading.large || reading.growing;
    loader.growing = reading.growing;
    loader.colours = reading.colours;
    counted_stamp = dos_file_stamp(handle);
    const int64_t size = dos_file_size(handle);
    loader.length_known = size != unknown_file_size;
    loader.file_length = loader.length_known ? static_cast<uint64_t>(size) : 0;
    // A growing file is read back from, whatever its size: it may be empty
    // still.
    if (loader.growing && !dos_reads_may_wait(handle)) {
        loader.length_known = true;
    }
    loader.read_total = loader.file_length + 1;
    loader.bytes_taken = 0;
    reads_end_on_escape = dos_reads_may_wait(handle);
    prepare_reading(handle);
    start_reading_bytes();
    if (loader.large) {
        arrival.reading = reading;
        arrival.calls = calls;
        arrival.handle = handle;
        arrival.buffer.resize(first_step_size);
        loader.arriving = true;
        // The first page, or what has come of it, before the first key.
        while (loader.arriving && !loader.first_page_shown) {
            const ArrivalWatch watch = arrival_watch();
            if (!watch.now && !dos_input_ready(watch.handle)) {
                break;
            }
            read_arrived();
        }
        current_reading = &arrival.reading;
        current_calls = &arrival.calls;
        return;
    }

    // Once the last byte has been examined nothing more is read, so that a
    // file that grows meanwhile cannot add bytes past its end.
    while (!loader.load_stopped && !loader.end_of_data) {
        const int n = read_chunk(handle, loader.read_buffer.data(), chunk_size);
        if (n <= 0) {
            loader.read_error = dos_extended_error();
            finish_unended_line(loader.count.assembly);
            break;
        }
        loader.bytes_read += static_cast<uint64_t>(n);
        if (!loader.length_known) {
            loader.read_total = loader.bytes_read + 1;
        }
        loader.bytes_read = std::min(loader.bytes_read, loader.read_total);
        if (calls.progress) {
            calls.progress();
        }
        examine_chunk(loader.read_buffer.data(), n);
        if (!loader.length_known && loader.bytes_taken > unknown_size_limit && !loader.load_stopped) {
            stop_at_size_limit();
        }
    }
    dos_close(handle);
    current_reading = nullptr;
    current_calls = nullptr;
}
