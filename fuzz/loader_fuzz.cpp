// The loader under libFuzzer: every input is a document, loaded through the
// usual start-up on a headless 80x25 machine, once from a file (each line
// in storage of its own) and once through a pipe (a document of unknown
// size, lines in the viewer's usual storage), each as bytes and as UTF-8,
// decoded with the instructions the input's size picks.
// After each load the line table must keep its invariants and hold exactly
// what a plain second transcription of the byte rules, written here, gives,
// of the bytes or of the cells that decoding them a byte at a time gives (a
// document that starts with a byte-order mark is decoded either way). Any
// difference aborts, and libFuzzer keeps the input. Each is loaded as
// pel -L too, from the file: its built lines must be the transcript's, all
// of them, and its search must find what a search of every line finds.
//
// tools/fuzz runs it for a bounded number of inputs. A longer run by hand,
// with a corpus that is kept between runs:
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DPEL_FUZZ=ON
//   ninja -C build-fuzz pel_loader_fuzz
//   mkdir -p fuzz-corpus
//   build-fuzz/fuzz/pel_loader_fuzz -max_len=200000 -timeout=10 -jobs=4 fuzz-corpus
// A kept input is replayed with build-fuzz/fuzz/pel_loader_fuzz FILE.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "console/display.h"
#include "control/program_state.h"
#include "control/reading.h"
#include "control/startup.h"
#include "document/colour_escapes.h"
#include "document/count_masks.h"
#include "document/document.h"
#include "document/line_table.h"
#include "document/loader.h"
#include "document/text_match.h"
#include "document/utf8_decoder.h"
#include "platform/headless/headless.h"
#include "platform/pc/code_pages.h"
#include "viewport/view_state.h"

namespace {

// The display lines a document gives, each line's attributes (empty for
// one all in the text colour), and whether it had more than the table
// holds (the notice then waits for a key).
struct Transcript {
    std::vector<std::string> lines;
    std::vector<std::string> colours;
    bool too_big = false;
};

constexpr uint8_t text_attr = 2; // the default text colour, which no settings file changes here

// The attributes of a line as the transcript keeps them: none when all
// are the text colour.
std::string kept_colours(const std::string& attributes) {
    return attributes.find_first_not_of(static_cast<char>(text_attr)) == std::string::npos ? "" : attributes;
}

// The byte rules, one byte at a time: a TAB becomes byte 255 and a blank; at
// position 131 or beyond any byte ends the line, and a printable one (127
// too) is kept as its last character; other control bytes and 127 vanish;
// LF ends a line, and so does the last byte of the document.
// Each byte's attribute, when given, goes with the cells it becomes.
Transcript transcribe(const uint8_t* data, std::size_t size, std::size_t most = static_cast<std::size_t>(max_lines),
                      const uint8_t* attributes = nullptr) {
    Transcript t;
    std::string line;
    std::string colours;
    for (std::size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        const char attribute = static_cast<char>(attributes != nullptr ? attributes[i] : text_attr);
        bool ends = i + 1 == size;
        if (b == '\t') {
            line += '\xff';
            line += ' ';
            colours.append(2, attribute);
            ends = ends || line.size() >= 131;
        } else if (line.size() >= 131) {
            if (b > 31) {
                line += static_cast<char>(b);
                colours += attribute;
            }
            ends = true;
        } else if (b == '\n') {
            ends = true;
        } else if (b >= 32 && b != 127) {
            line += static_cast<char>(b);
            colours += attribute;
        }
        if (ends) {
            if (t.lines.size() == most) {
                t.too_big = true;
                return t;
            }
            t.lines.push_back(line);
            t.colours.push_back(kept_colours(colours));
            line.clear();
            colours.clear();
        }
    }
    return t;
}

// The text that reading the escapes a byte at a time leaves, and each of
// its bytes' attributes.
struct EscapesRead {
    std::string text;
    std::string attributes;
};

EscapesRead read_escapes_bytewise(const uint8_t* data, std::size_t size) {
    EscapeReader reader = escape_reader_for(text_attr);
    EscapesRead read;
    for (std::size_t i = 0; i < size; ++i) {
        const uint8_t* p = data + i;
        while (p != data + i + 1) {
            TextRun run;
            p = read_text_run(reader, p, data + i + 1, run);
            read.text.append(reinterpret_cast<const char*>(run.text), run.length);
            read.attributes.append(run.length, static_cast<char>(run.attribute));
        }
    }
    return read;
}

// The attributes of a stored or built line, as the transcript keeps them.
std::string colours_of(const uint8_t* colours, std::size_t length) {
    return colours == nullptr ? "" : kept_colours(std::string(reinterpret_cast<const char*>(colours), length));
}

std::filesystem::path scratch;
std::string no_root_settings; // a file that is not there, for the settings file of the root directory
int first_folder = -1;
// Line storage during a load: the viewer's own blocks, or one allocation a
// line, which AddressSanitizer fences so that a write past the end of a
// line is caught at once.
enum class Storage { blocks, fenced };
Storage storage = Storage::blocks;
std::vector<std::size_t> allocated_sizes;
std::vector<char*> fenced_lines;

void check(bool condition, const char* what, const char* source) {
    if (!condition) {
        std::fprintf(stderr, "loader fuzz (%s): %s\n", source, what);
        std::abort();
    }
}

char* recording_allocation(std::size_t bytes) {
    allocated_sizes.push_back(bytes);
    if (storage == Storage::blocks) {
        return allocate_from_heap(bytes);
    }
    fenced_lines.push_back(static_cast<char*>(std::malloc(bytes)));
    return fenced_lines.back();
}

void free_fenced_lines() {
    for (char* text : fenced_lines) {
        std::free(text);
    }
    fenced_lines.clear();
}

void check_line_text(const char* text, std::size_t allocated, bool coloured, const char* source) {
    const std::size_t length = std::strlen(text);
    check(length <= 133, "a line is longer than 133 characters", source);
    check(allocated == (coloured ? 2 * length + 1 : length + 1),
          "a line's storage is not its length + 1 bytes, and an attribute a cell when it has colours", source);
    for (std::size_t j = 0; j < length; ++j) {
        const auto c = static_cast<uint8_t>(text[j]);
        check(c >= 32, "a line holds a control byte", source);
        // Only the wrap keeps a 127, as the character that fills the line.
        check(c != 127 || (j + 1 == length && length >= 132), "a line holds 127 where the wrap did not end it", source);
    }
}

// Where a stored line and the transcript's part, as bytes in hex.
void report_difference(std::size_t index, const std::string& expected, const std::string& stored) {
    std::size_t at = 0;
    while (at < expected.size() && at < stored.size() && expected[at] == stored[at]) {
        ++at;
    }
    std::fprintf(stderr, "line %zu: %zu characters expected, %zu stored; they part at %zu\n", index, expected.size(),
                 stored.size(), at);
    for (const auto* text : {&expected, &stored}) {
        for (const char c : *text) {
            std::fprintf(stderr, "%02x", static_cast<uint8_t>(c));
        }
        std::fprintf(stderr, "\n");
    }
}

// Loads the document of that name as the program does at start-up and
// checks the table against the transcript.
void load_and_check(const std::string& name, const Transcript& expected, Storage kind, Reading chosen,
                    const char* source) {
    reset_program_state();
    reading = chosen;
    free_fenced_lines();
    headless_start(80, 25);
    allocated_sizes.clear();
    storage = kind;

    // Start-up looks for a settings file in the current folder; the scratch
    // folder has none. libFuzzer's own paths are relative to the first one.
    check(::chdir(scratch.c_str()) == 0, "cannot enter the scratch folder", "harness");
    const bool opened =
        start_viewer(name.c_str(), {.settings_root = no_root_settings, .line_storage = recording_allocation});
    check(::fchdir(first_folder) == 0, "cannot go back to the first folder", "harness");
    check(opened, "the document did not open", source);

    check(line_table.line_count == line_table.lines_stored, "line_count differs from lines_stored", source);
    check(line_table.line_count >= 0 && line_table.line_count <= max_lines, "line_count out of range", source);
    const auto count = static_cast<std::size_t>(line_table.line_count);
    check(allocated_sizes.size() == count, "an allocation was made for no stored line", source);
    for (std::size_t i = 0; i < count; ++i) {
        check(line_table.lines[i] != nullptr, "a stored line is missing", source);
        check_line_text(line_table.lines[i], allocated_sizes[i], line_table.coloured.test(i), source);
    }
    check(count == line_table.lines.size() || line_table.lines[count] == nullptr, "an entry past line_count is in use",
          source);

    check(count == expected.lines.size(), "the number of lines differs from the transcript", source);
    for (std::size_t i = 0; i < count; ++i) {
        if (expected.lines[i] != line_table.lines[i]) {
            report_difference(i, expected.lines[i], line_table.lines[i]);
            check(false, "a line differs from the transcript", source);
        }
        const std::string colours =
            colours_of(document_line_colours(static_cast<int64_t>(i)), expected.lines[i].size());
        check(colours.empty() || line_table.coloured.test(i), "a line in the text colour keeps colours", source);
        if (expected.colours[i] != colours) {
            report_difference(i, expected.colours[i], colours);
            check(false, "a line's colours differ from the transcript", source);
        }
    }
    // The headless keyboard answers the notice's wait; nothing else waits
    // before the command loop.
    check(headless().waits == (expected.too_big ? 1 : 0), "the notice came when it should not, or did not come",
          source);
    check(loader.first_page_shown == (line_table.line_count > view.page_height),
          "the first page was drawn at the wrong time", source);
}

// Loads the document of that name as pel -L does and checks its lines, all
// of them, against the transcript; and that the search finds the line a
// search of every line's text finds, for a few texts taken from the lines,
// byte for byte and, in small letters, with letters in either case (-i).
void load_large_and_check(const std::string& name, const Transcript& expected, Reading chosen, const char* source) {
    reset_program_state();
    reading = chosen;
    reading.large = true;
    headless_start(80, 25);
    check(::chdir(scratch.c_str()) == 0, "cannot enter the scratch folder", "harness");
    const bool opened = start_viewer(name.c_str(), {.settings_root = no_root_settings});
    check(::fchdir(first_folder) == 0, "cannot go back to the first folder", "harness");
    check(opened, "the document did not open", source);
    check(document_lines() == static_cast<int64_t>(expected.lines.size()), "the number of lines differs", source);
    for (std::size_t i = 0; i < expected.lines.size(); ++i) {
        const std::string built = document_line(static_cast<int64_t>(i));
        if (expected.lines[i] != built) {
            report_difference(i, expected.lines[i], built);
            check(false, "a built line differs from the transcript", source);
        }
        const std::string colours = colours_of(document_line_colours(static_cast<int64_t>(i)), built.size());
        if (expected.colours[i] != colours) {
            report_difference(i, expected.colours[i], colours);
            check(false, "a built line's colours differ from the transcript", source);
        }
    }
    for (std::size_t k = 0; k < expected.lines.size() && k < 64; k += 7) {
        const std::string& line = expected.lines[expected.lines.size() - 1 - k];
        const std::string text = line.substr(line.size() / 2, 3);
        if (text.empty()) {
            continue;
        }
        std::size_t want = 0;
        while (want < expected.lines.size() && expected.lines[want].find(text) == std::string::npos) {
            ++want;
        }
        check(find_line_holding(match_for(text.c_str(), nullptr), 0) == static_cast<int64_t>(want),
              "the search finds another line", source);
        const SmallLetters& small = find_code_page(default_code_page)->small_letters;
        std::string folded = text;
        for (char& c : folded) {
            c = static_cast<char>(small[static_cast<uint8_t>(c)]);
        }
        const TextMatch either_case = match_for(folded.c_str(), &small);
        want = 0;
        while (want < expected.lines.size() && find_match(expected.lines[want].c_str(), either_case) == nullptr) {
            ++want;
        }
        check(find_line_holding(either_case, 0) == static_cast<int64_t>(want),
              "the search in either case finds another line", source);
    }
}

// The cells of the document read as UTF-8 in code page 437, decoded a byte
// at a time, so that every character goes through the decoder's rules one
// by one and none through the blocks the loader's chunks go through.
// Each cell's attribute is what its overstrike makes of the text colour:
// bold bright, underline light cyan.
EscapesRead decoded_cells(const uint8_t* data, std::size_t size) {
    prepare_decoding(*find_code_page(default_code_page));
    EscapesRead cells;
    Utf8Decoder decoder;
    const CellSink collect = [&cells, &decoder](const uint8_t* some, std::size_t count) {
        cells.text.append(reinterpret_cast<const char*>(some), count);
        const uint8_t attribute = decoder.mark_of_given == Overstrike::bold        ? text_attr | 8
                                  : decoder.mark_of_given == Overstrike::underline ? 11
                                                                                   : text_attr;
        cells.attributes.append(count, static_cast<char>(attribute));
    };
    for (std::size_t i = 0; i < size; ++i) {
        decode_utf8(decoder, data + i, 1, collect);
    }
    finish_utf8(decoder, collect);
    return cells;
}

void write_all(int fd, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        check(n > 0, "writing the input failed", "harness");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The options of a reading, as a source's name shows them.
std::string options_of(const Reading& chosen) {
    return std::string(chosen.utf8 ? " -u" : "") + (chosen.colours ? " -R" : "");
}

// A regular file of known size, kept in memory so that no disk is busy.
void load_from_file(const uint8_t* data, std::size_t size, const Transcript& expected, Reading chosen) {
    const int fd = ::memfd_create("document", MFD_CLOEXEC);
    check(fd >= 0, "cannot create the document", "harness");
    write_all(fd, data, size);
    load_and_check("/proc/self/fd/" + std::to_string(fd), expected, Storage::fenced, chosen,
                   ("file" + options_of(chosen)).c_str());
    ::close(fd);
}

// The same file as pel -L reads it.
void load_large_from_file(const uint8_t* data, std::size_t size, const Transcript& expected, Reading chosen) {
    const int fd = ::memfd_create("document", MFD_CLOEXEC);
    check(fd >= 0, "cannot create the document", "harness");
    write_all(fd, data, size);
    load_large_and_check("/proc/self/fd/" + std::to_string(fd), expected, chosen,
                         ("file -L" + options_of(chosen)).c_str());
    reset_program_state();
    ::close(fd);
}

// The whole input waits in the pipe, its writer gone, so that the loader
// reads it to its end. An input larger than the pipe holds is not tried.
void load_from_pipe(const uint8_t* data, std::size_t size, const Transcript& expected, Reading chosen) {
    int fds[2];
    check(::pipe2(fds, O_CLOEXEC) == 0, "cannot make a pipe", "harness");
    int capacity = ::fcntl(fds[1], F_GETPIPE_SZ);
    if (capacity >= 0 && size > static_cast<std::size_t>(capacity)) {
        capacity = ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    }
    if (capacity >= 0 && size <= static_cast<std::size_t>(capacity)) {
        write_all(fds[1], data, size);
        ::close(fds[1]);
        load_and_check("/proc/self/fd/" + std::to_string(fds[0]), expected, Storage::blocks, chosen,
                       ("pipe" + options_of(chosen)).c_str());
    } else {
        ::close(fds[1]);
    }
    ::close(fds[0]);
}

void remove_scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

} // namespace

// Start-up runs in a folder of its own, which holds no settings file, so
// that the default colours apply.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pel_fuzz_XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr, "cannot make a scratch folder", "harness");
    scratch = pattern;
    std::atexit(remove_scratch);
    first_folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    check(first_folder >= 0, "cannot open the current folder", "harness");
    no_root_settings = (scratch / "no-root-settings").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The input's size picks the widest instructions its decoding may use,
    // so that each way the processor has is tried against the transcript.
    limit_block_instructions(static_cast<BlockInstructions>(size % 4));
    limit_count_instructions(static_cast<CountInstructions>(size / 4 % 3));
    const EscapesRead cells = decoded_cells(data, size);
    const auto* cell_bytes = reinterpret_cast<const uint8_t*>(cells.text.data());
    const auto* overstruck = reinterpret_cast<const uint8_t*>(cells.attributes.data());
    const std::size_t cell_count = cells.text.size();
    // Overstrikes are coloured under -u alone; a byte-order mark has the
    // document decoded without.
    const Transcript as_utf8 = transcribe(cell_bytes, cell_count, max_lines, overstruck);
    const bool marked = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF;
    const Transcript as_bytes = marked ? transcribe(cell_bytes, cell_count) : transcribe(data, size);
    const Transcript all_as_utf8 = transcribe(cell_bytes, cell_count, SIZE_MAX, overstruck);
    const Transcript all_as_bytes =
        marked ? transcribe(cell_bytes, cell_count, SIZE_MAX) : transcribe(data, size, SIZE_MAX);
    for (const bool utf8 : {false, true}) {
        const Reading chosen = {.utf8 = utf8};
        load_from_file(data, size, utf8 ? as_utf8 : as_bytes, chosen);
        load_from_pipe(data, size, utf8 ? as_utf8 : as_bytes, chosen);
        load_large_from_file(data, size, utf8 ? all_as_utf8 : all_as_bytes, chosen);
    }
    // -R on the bytes: the text the escapes leave, read a byte at a time,
    // in the colours they choose.
    if (!marked) {
        const EscapesRead read = read_escapes_bytewise(data, size);
        const auto* text = reinterpret_cast<const uint8_t*>(read.text.data());
        const auto* attributes = reinterpret_cast<const uint8_t*>(read.attributes.data());
        const Reading chosen = {.colours = true};
        load_from_file(data, size, transcribe(text, read.text.size(), max_lines, attributes), chosen);
        load_from_pipe(data, size, transcribe(text, read.text.size(), max_lines, attributes), chosen);
        load_large_from_file(data, size, transcribe(text, read.text.size(), SIZE_MAX, attributes), chosen);
    }
    return 0;
}
