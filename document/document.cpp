// A large document's lines are built on demand: the bytes between a line's
// start and the next line's go through `assemble_bytes`, the loader's own
// way, and the text is kept in one of a few slots, so that a page and its
// highlighting build each line once. Its search looks at the bytes: a line
// of printable ASCII shows its bytes as they are, so only a line where the
// text lies in the bytes, or one with any other byte, can hold the text,
// and only those lines are built and looked at. Both kinds of place are
// found in one pass, sixty-four or sixteen bytes at a time. Decoded from
// UTF-8, a line shows each ASCII byte as itself and each other character
// as its cell: for a text of printable ASCII, only the lines that hold it,
// a control byte, or a character that may show as one of its cells or as
// none are decoded.
#include "document/document.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <deque>
#include <iterator>
#include <vector>

#include "document/byte_scan.h"
#include "document/document_bytes.h"
#include "document/line_assembly.h"
#include "document/line_index.h"
#include "document/line_table.h"
#include "document/loader.h"
#include "document/stretch_scan.h"
#include "document/text_match.h"

namespace {

constexpr int64_t slot_count = 128;
// The bytes a line is read back in at a time; a line of many dropped bytes
// takes several.
constexpr std::size_t build_piece = std::size_t{64} << 10;

// All zeros stand for no line, so that the slots cost no memory until a
// large document builds lines in them.
struct BuiltLine {
    int64_t line = 0;                   // the line whose text this is, counted from 1; 0 for none
    std::array<char, 134> text{};       // its text, NUL-terminated
    bool coloured = false;              // `colours` holds its cells' attributes; else they are the text colour
    std::array<uint8_t, 133> colours{}; // the attributes, one a cell, when coloured
};

std::array<BuiltLine, slot_count> built{};
bool any_built = false; // a slot holds a line

// The lines the builder passes before the one it keeps, and the length of
// the one kept, in the assembly's `line`.
int64_t lines_to_pass = 0;
std::size_t kept_length = 0;
// The slot the builder keeps the line's colours in, when it has any.
BuiltLine* building = nullptr;

bool keep_text(LineAssembly& assembly, const char* text, int length, uint64_t) {
    if (lines_to_pass > 0) {
        --lines_to_pass;
        return true;
    }
    char* const out = assembly.line.data();
    std::memmove(out, text, static_cast<std::size_t>(length));
    out[length] = '\0';
    kept_length = static_cast<std::size_t>(length);
    building->coloured = assembly.line_colours != nullptr;
    if (building->coloured) {
        std::memcpy(building->colours.data(), assembly.line_colours, kept_length);
    }
    return false;
}

// The first of the lines that start where line i starts: line i itself,
// but for a line the wrap made while the bytes were decoded, which is noted
// as starting where its source line does.
int64_t first_line_from(uint64_t start) { return start == 0 ? 0 : indexed_line_at(start - 1) + 1; }

// Line i's text, from the bytes from where it starts to the end of the
// last line that starts there, into `slot`; the lines before it that start
// there too are passed. A document changed on disc since it was counted
// gives what its bytes now are.
void build_line(int64_t i, BuiltLine& slot) {
    const uint64_t start = indexed_line_start(i);
    const uint64_t end = indexed_line_start(indexed_line_at(start) + 1);
    lines_to_pass = i - first_line_from(start);
    LineAssembly assembly;
    assembly.take_line = keep_text;
    Utf8Decoder decoder;
    if (loader.decoding) {
        assembly.decoder = &decoder;
        if (loader.overstrike_colours) {
            keep_overstrike_colours(assembly, loader.text_attr);
        }
    }
    // Colours end with the line, and a source line starts with none: a
    // fresh reader from its first byte gives its colours.
    EscapeReader escapes = escape_reader_for(loader.text_attr);
    if (loader.colours) {
        read_escapes(assembly, escapes, loader.text_attr, true);
    }
    building = &slot;
    slot.coloured = false;
    std::vector<uint8_t> piece(static_cast<std::size_t>(std::min<uint64_t>(end - start, build_piece)));
    for (uint64_t at = start; at < end && !assembly.stopped;) {
        const auto wanted = static_cast<std::size_t>(std::min<uint64_t>(end - at, piece.size()));
        const std::size_t got = read_document_bytes(at, piece.data(), wanted);
        const bool last = got < wanted || at + got == end;
        assemble_bytes(assembly, piece.data(), got, at, last);
        if (got < wanted) {
            break;
        }
        at += got;
    }
    const std::size_t length = assembly.stopped ? kept_length : 0;
    std::memcpy(slot.text.data(), assembly.line.data(), length);
    slot.text[length] = '\0';
    slot.line = i + 1;
    any_built = true;
}

int64_t find_in_table(const TextMatch& match, int64_t from) {
    int64_t i = from;
    while (i < line_table.line_count && find_match(line_table.lines[static_cast<std::size_t>(i)], match) == nullptr) {
        ++i;
    }
    return i;
}

// A stretch of the bytes the search looked through, or that the second
// thread is looking through.
struct LookedThrough {
    uint64_t from;  // where it starts
    uint64_t to;    // where it ends
    uint64_t found; // where its first candidate is; `to` when there is none
    bool pending;   // the second thread is still at it
};

// The first line from `from` on that holds the text: the bytes are looked
// through a stretch at a time for the text and for a byte that stands
// out, and the line of the first of either is built and looked at; after
// it the looking goes on from the next line. Where the process may run on
// two processors, a second thread takes the next stretch no one has taken
// whenever it is free, and this thread, while the second is still at the
// stretch it comes to, takes the one after all that are taken: neither
// waits for the other while a stretch is left, however fast each runs.
int64_t find_in_bytes(const TextMatch& match, int64_t from, Looking looking, const uint8_t* spells) {
    const int64_t lines = indexed_lines();
    const std::size_t length = match.length;
    if (length == 0 || from >= lines) {
        return std::min(from, lines);
    }
    const Scan scan{match, length, looking, spells};
    const uint64_t size = indexed_line_start(lines);
    SearchWindow window;
    window.bytes.resize(large_search_window + scan.reach() + 1);
    // The stretches looked through ahead of `at`, in order; all before
    // `frontier` are taken.
    std::deque<LookedThrough> ahead;
    bool looking_ahead = true; // the second thread may be asked
    const uint64_t start = indexed_line_start(from);
    uint64_t at = start;
    uint64_t frontier = at;
    int64_t found_line = lines;
    while (at < size) {
        for (LookedThrough& stretch : ahead) {
            if (stretch.pending && looked_ahead_yet()) {
                const StretchFound found = looked_ahead();
                // A read that came short leaves the rest to this thread.
                stretch = {stretch.from, found.looked_to, found.found, false};
            }
        }
        const bool pending = std::any_of(ahead.begin(), ahead.end(), [](const LookedThrough& l) { return l.pending; });
        // A search that has gone a stretch without a hit asks the second
        // thread too: one that ends soon does not wait for it.
        const uint64_t stretch = search_stretch();
        if (!pending && looking_ahead && frontier < size && at - start >= stretch) {
            const uint64_t to = std::min<uint64_t>(frontier + stretch, size);
            looking_ahead = start_looking_ahead(scan, frontier, to, size);
            if (looking_ahead) {
                ahead.push_back({frontier, to, to, true});
                frontier = to;
            }
        }
        while (!ahead.empty() && ahead.front().to <= at && !ahead.front().pending) {
            ahead.pop_front();
        }
        const LookedThrough* const next = ahead.empty() ? nullptr : &ahead.front();
        StretchFound mine{};
        if (next != nullptr && next->from <= at && next->pending) {
            // The second thread is at the stretch this thread comes to: the
            // one after all that are taken, else its find.
            if (frontier < size) {
                const uint64_t to = std::min<uint64_t>(frontier + stretch, size);
                const StretchFound found = scan_stretch(scan, frontier, to, size, window);
                ahead.push_back({frontier, found.looked_to, found.found, false});
                frontier = found.looked_to;
            } else {
                looked_ahead();
            }
            continue;
        }
        if (next != nullptr && next->from <= at && next->found >= at) {
            mine = {next->found, next->to};
        } else {
            const uint64_t end = next != nullptr && next->from <= at ? next->to
                                 : next != nullptr                   ? std::min<uint64_t>(at + stretch, next->from)
                                                                     : std::min<uint64_t>(at + stretch, size);
            mine = scan_stretch(scan, at, end, size, window);
            frontier = std::max(frontier, mine.looked_to);
        }
        if (mine.found == mine.looked_to) {
            if (mine.looked_to == at) {
                break;
            }
            at = mine.looked_to;
            continue;
        }
        // The lines that start where the candidate's line starts, from the
        // first on.
        const int64_t last_line = indexed_line_at(mine.found);
        if (last_line >= lines) {
            break;
        }
        for (int64_t line = std::max(from, first_line_from(indexed_line_start(last_line)));
             line <= last_line && found_line == lines; ++line) {
            if (find_match(document_line(line), match) != nullptr) {
                found_line = line;
            }
        }
        if (found_line < lines) {
            break;
        }
        at = indexed_line_start(last_line + 1);
    }
    if (std::any_of(ahead.begin(), ahead.end(), [](const LookedThrough& l) { return l.pending; })) {
        looked_ahead();
    }
    end_looking_ahead();
    return found_line;
}

// The same for a decoded document, a window of whole source lines at a
// time: its bytes are decoded into cells, which are looked through as the
// bytes of a document in the code page would be, and a candidate's source
// line is found by the LFs before it, one cell each. A source line longer
// than a window is looked through the way of the bytes.
int64_t find_in_decoded(const TextMatch& match, int64_t from) {
    const int64_t lines = indexed_lines();
    const std::size_t length = match.length;
    if (length == 0 || from >= lines) {
        return std::min(from, lines);
    }
    const uint64_t size = indexed_line_start(lines);
    std::vector<uint8_t> window(large_search_window);
    std::vector<uint8_t> cells;
    cells.reserve(large_search_window);
    const CellSink gather = [&cells](const uint8_t* some, std::size_t count) {
        cells.insert(cells.end(), some, some + count);
    };
    uint64_t at = indexed_line_start(from);
    while (at < size) {
        const auto wanted = static_cast<std::size_t>(std::min<uint64_t>(window.size(), size - at));
        const std::size_t got = read_document_bytes(at, window.data(), wanted);
        if (got == 0) {
            break;
        }
        const bool last = got < wanted || at + got == size;
        const auto after_last_lf =
            std::find(std::make_reverse_iterator(window.data() + got), std::make_reverse_iterator(window.data()), '\n')
                .base();
        if (!last && after_last_lf == window.data()) {
            return find_in_bytes(match, std::max(from, indexed_line_at(at)), Looking::bytes, nullptr);
        }
        const std::size_t whole = last ? got : static_cast<std::size_t>(after_last_lf - window.data());
        const uint8_t* const bytes_end = window.data() + whole;
        cells.clear();
        Utf8Decoder decoder;
        decode_utf8(decoder, window.data(), whole, gather);
        finish_utf8(decoder, gather);
        // `c` and `b` stand at the start of the same source line, in the
        // cells and in the bytes.
        const uint8_t* c = cells.data();
        const uint8_t* const cells_end = c + cells.size();
        const uint8_t* b = window.data();
        const Scan scan{match, length, Looking::cells, nullptr};
        while (c < cells_end) {
            const uint8_t* const candidate = first_candidate(c, cells_end, cells_end, scan);
            if (candidate == cells_end) {
                break;
            }
            while (const auto* lf = static_cast<const uint8_t*>(std::memchr(c, '\n', candidate - c))) {
                c = lf + 1;
                b = static_cast<const uint8_t*>(std::memchr(b, '\n', bytes_end - b)) + 1;
            }
            const auto* line_end = static_cast<const uint8_t*>(std::memchr(b, '\n', bytes_end - b));
            const uint64_t source_start = at + static_cast<uint64_t>(b - window.data());
            const uint64_t source_last =
                at + static_cast<uint64_t>((line_end != nullptr ? line_end : bytes_end - 1) - window.data());
            const int64_t last_line = indexed_line_at(source_last);
            if (last_line >= lines) {
                return lines;
            }
            for (int64_t line = std::max(from, first_line_from(source_start)); line <= last_line; ++line) {
                if (find_match(document_line(line), match) != nullptr) {
                    return line;
                }
            }
            const auto* cell_end = static_cast<const uint8_t*>(std::memchr(candidate, '\n', cells_end - candidate));
            if (line_end == nullptr || cell_end == nullptr) {
                break;
            }
            c = cell_end + 1;
            b = line_end + 1;
        }
        at += whole;
    }
    return lines;
}

} // namespace

int64_t document_lines() { return loader.large ? indexed_lines() : line_table.line_count; }

const char* document_line(int64_t i) {
    if (!loader.large) {
        return line_table.lines[static_cast<std::size_t>(i)];
    }
    BuiltLine& slot = built[static_cast<std::size_t>(i % slot_count)];
    if (slot.line != i + 1) {
        build_line(i, slot);
    }
    return slot.text.data();
}

const uint8_t* document_line_colours(int64_t i) {
    if (!loader.large) {
        const auto index = static_cast<std::size_t>(i);
        const char* text = line_table.lines[index];
        return line_table.coloured.test(index) ? reinterpret_cast<const uint8_t*>(text + std::strlen(text) + 1)
                                               : nullptr;
    }
    document_line(i);
    const BuiltLine& slot = built[static_cast<std::size_t>(i % slot_count)];
    return slot.coloured ? slot.colours.data() : nullptr;
}

int64_t find_line_holding(const TextMatch& match, int64_t from) {
    if (!loader.large) {
        return find_in_table(match, from);
    }
    if (!loader.decoding) {
        return find_in_bytes(match, from, Looking::bytes, nullptr);
    }
    const uint8_t* const spells = spelling_characters(match);
    return spells != nullptr ? find_in_bytes(match, from, Looking::utf8, spells) : find_in_decoded(match, from);
}

void reset_built_lines() {
    if (any_built) {
        built.fill(BuiltLine{});
        any_built = false;
    }
}
