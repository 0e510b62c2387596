// A large document's lines are built on demand: the bytes between a line's
// start and the next line's go through `assemble_bytes`, the loader's own
// way, and the text is kept in one of a few slots, so that a page and its
// highlighting build each line once. Its search looks at the bytes: a line
// of printable ASCII shows its bytes as they are, so only a line where the
// text lies in the bytes, or one with any other byte, can hold the text,
// and only those lines are built and looked at. Both kinds of place are
// found in one pass, sixteen bytes at a time.
#include "document/document.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define PEL_WIDE_SEARCH 1
#endif

#include "document/document_bytes.h"
#include "document/line_assembly.h"
#include "document/line_index.h"
#include "document/line_table.h"
#include "document/loader.h"
#include "document/processor.h"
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

bool plain(uint8_t b) { return b >= 32 && b < 127; }

// Whether the byte at `q` can show differently from what it is: one that is
// not printable ASCII, nor an LF, nor a CR right before an LF. Among
// decoded cells (`cells`) only a control byte or 127 can: a cell from 80h
// up shows as itself.
bool shows_otherwise(const uint8_t* q, const uint8_t* data_end, bool cells) {
    const bool shown = cells ? *q >= 32 && *q != 127 : plain(*q);
    return !shown && *q != '\n' && !(*q == '\r' && data_end - q > 1 && q[1] == '\n');
}

// Whether the text of `length` bytes is at `q`, as `match` compares.
bool text_at(const uint8_t* q, const TextMatch& match, std::size_t length) {
    return match.small_letters == nullptr ? std::memcmp(q, match.text, length) == 0
                                          : matches_at(reinterpret_cast<const char*>(q), match);
}

#if defined(PEL_WIDE_SEARCH)

// The processor compares sixty-four bytes at once into a mask.
bool wide_search() { return processor_features().avx512f && processor_features().avx512bw; }

// The places among the sixty-four at `p` whose first and last bytes are
// the text's, and in `outside` those of a byte outside printable ASCII (a
// control byte or 127 among decoded cells).
template <bool either_case, bool cells>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline uint64_t
places_wide(const uint8_t* p, const __m512i (&forms)[4], std::size_t length, uint64_t& outside) {
    const __m512i block = _mm512_loadu_si512(p);
    const __m512i ends = _mm512_loadu_si512(p + length - 1);
    uint64_t firsts = _mm512_cmpeq_epi8_mask(block, forms[0]);
    uint64_t lasts = _mm512_cmpeq_epi8_mask(ends, forms[2]);
    if constexpr (either_case) {
        firsts |= _mm512_cmpeq_epi8_mask(block, forms[1]);
        lasts |= _mm512_cmpeq_epi8_mask(ends, forms[3]);
    }
    // Less 32, the bytes outside printable ASCII are those from 95 up,
    // unsigned.
    const uint64_t unshown =
        cells
            ? _mm512_cmple_epu8_mask(block, _mm512_set1_epi8(31)) | _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(127))
            : _mm512_cmpge_epu8_mask(_mm512_sub_epi8(block, _mm512_set1_epi8(32)), _mm512_set1_epi8(95));
    outside = unshown & ~_mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('\n'));
    return (firsts & lasts) | outside;
}

// The first of the places `bits` at `p` that is a candidate, or nullptr.
// Kept out of the loops, so that their values stay in registers.
__attribute__((noinline)) const uint8_t* candidate_among(const uint8_t* p, uint64_t bits, uint64_t outside,
                                                         const uint8_t* data_end, const TextMatch& match,
                                                         std::size_t length, bool cells) {
    for (; bits != 0; bits &= bits - 1) {
        const uint8_t* q = p + std::countr_zero(bits);
        if ((outside & (bits & -bits)) != 0 ? shows_otherwise(q, data_end, cells) : text_at(q, match, length)) {
            return q;
        }
    }
    return nullptr;
}

// The test of `first_candidate` below on sixty-four places at a time, two
// blocks of them to a look while 128 are left, as long as sixty-four are
// left: the place found, or nullptr with `from` where the test stopped.
template <bool either_case, bool cells>
__attribute__((target("avx512f,avx512bw"))) const uint8_t*
first_candidate_wide(const uint8_t*& from, const uint8_t* limit, const uint8_t* data_end, const TextMatch& match,
                     std::size_t length) {
    const __m512i forms[4] = {_mm512_set1_epi8(match.first_forms[0]), _mm512_set1_epi8(match.first_forms[1]),
                              _mm512_set1_epi8(match.last_forms[0]), _mm512_set1_epi8(match.last_forms[1])};
    // The places from which a block's text fits before the data's end.
    const uint8_t* p = from;
    const uint8_t* const stop =
        static_cast<std::size_t>(data_end - p) >= length - 1 ? std::min(limit, data_end - (length - 1)) : p;
    for (;;) {
        uint64_t outside = 0;
        uint64_t bits = 0;
        if (stop - p >= 128) {
            uint64_t outside_next = 0;
            bits = places_wide<either_case, cells>(p, forms, length, outside);
            const uint64_t bits_next = places_wide<either_case, cells>(p + 64, forms, length, outside_next);
            if ((bits | bits_next) == 0) {
                p += 128;
                continue;
            }
            if (bits == 0) {
                p += 64;
                bits = bits_next;
                outside = outside_next;
            }
        } else if (stop - p >= 64) {
            bits = places_wide<either_case, cells>(p, forms, length, outside);
        } else {
            break;
        }
        if (const uint8_t* q = candidate_among(p, bits, outside, data_end, match, length, cells); q != nullptr) {
            return q;
        }
        p += 64;
    }
    from = p;
    return nullptr;
}

#endif

// The first place from `p` on, before `limit`, where the text of `match`
// (`length` bytes) starts or a byte can show otherwise; `limit` when there
// is none. The bytes go on to `data_end`, which a place's text must not
// pass. Sixteen places go to a test: those whose first and last byte are
// the text's (either form of each, `first_forms` and `last_forms`), and
// those of a byte outside printable ASCII, are then looked at one by one.
// A search byte for byte (`either_case` false) looks for one form of each,
// as fast as before letters could match in either case. Among decoded
// cells (`cells`) only a control byte or 127 shows otherwise.
template <bool either_case>
const uint8_t* first_candidate(const uint8_t* p, const uint8_t* limit, const uint8_t* data_end, const TextMatch& match,
                               std::size_t length, bool cells) {
#if defined(PEL_WIDE_SEARCH)
    if (wide_search()) {
        const uint8_t* const found = cells
                                         ? first_candidate_wide<either_case, true>(p, limit, data_end, match, length)
                                         : first_candidate_wide<either_case, false>(p, limit, data_end, match, length);
        if (found != nullptr) {
            return found;
        }
    }
#endif
#if defined(__SSE2__)
    const __m128i first0 = _mm_set1_epi8(match.first_forms[0]);
    const __m128i first1 = _mm_set1_epi8(match.first_forms[1]);
    const __m128i last0 = _mm_set1_epi8(match.last_forms[0]);
    const __m128i last1 = _mm_set1_epi8(match.last_forms[1]);
    for (; limit - p >= 16 && data_end - (p + length - 1) >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + length - 1));
        __m128i firsts = _mm_cmpeq_epi8(block, first0);
        __m128i lasts = _mm_cmpeq_epi8(ends, last0);
        if constexpr (either_case) {
            firsts = _mm_or_si128(firsts, _mm_cmpeq_epi8(block, first1));
            lasts = _mm_or_si128(lasts, _mm_cmpeq_epi8(ends, last1));
        }
        const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(firsts, lasts)));
        // Compared as signed, the bytes 0 to 31, 127 and 128 to 255 plus 1
        // are those below 33; a cell is a control byte where it is at most
        // 31 unsigned.
        const __m128i unshown =
            cells ? _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(block, _mm_set1_epi8(31)), _mm_set1_epi8(31)),
                                 _mm_cmpeq_epi8(block, _mm_set1_epi8(127)))
                  : _mm_cmplt_epi8(_mm_add_epi8(block, _mm_set1_epi8(1)), _mm_set1_epi8(33));
        const auto outside = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')), unshown)));
        for (unsigned bits = hits | outside; bits != 0; bits &= bits - 1) {
            const uint8_t* q = p + std::countr_zero(bits);
            if ((outside & (bits & -bits)) != 0 ? shows_otherwise(q, data_end, cells) : text_at(q, match, length)) {
                return q;
            }
        }
    }
#endif
    for (; p < limit; ++p) {
        if (shows_otherwise(p, data_end, cells) ||
            (static_cast<std::size_t>(data_end - p) >= length && text_at(p, match, length))) {
            return p;
        }
    }
    return limit;
}

int64_t find_in_table(const TextMatch& match, int64_t from) {
    int64_t i = from;
    while (i < line_table.line_count && find_match(line_table.lines[static_cast<std::size_t>(i)], match) == nullptr) {
        ++i;
    }
    return i;
}

// The first line from `from` on that holds the text: each window of bytes
// is looked through for the text and for a byte that shows otherwise, and
// the line of the first of either is built and looked at; after it the
// looking goes on from the next line, in the same window while it lasts.
int64_t find_in_bytes(const TextMatch& match, int64_t from) {
    const int64_t lines = indexed_lines();
    const std::size_t length = match.length;
    if (length == 0 || from >= lines) {
        return std::min(from, lines);
    }
    const uint64_t size = indexed_line_start(lines);
    std::vector<uint8_t> window(large_search_window + length);
    uint64_t window_start = 0;
    std::size_t got = 0;
    std::size_t usable = 0; // the bytes of the window in which a hit is seen whole
    uint64_t at = indexed_line_start(from);
    while (at < size) {
        if (at >= window_start + usable) {
            const auto wanted = static_cast<std::size_t>(std::min<uint64_t>(window.size(), size - at));
            window_start = at;
            got = read_document_bytes(at, window.data(), wanted);
            if (got == 0) {
                break;
            }
            // A window that ends within the text's length may cut a hit:
            // the next starts where that hit would.
            const bool last = got < wanted || at + got == size;
            usable = last || got < length ? got : got - (length - 1);
        }
        const uint8_t* const p = window.data() + (at - window_start);
        const uint8_t* const candidate =
            match.small_letters != nullptr
                ? first_candidate<true>(p, window.data() + usable, window.data() + got, match, length, false)
                : first_candidate<false>(p, window.data() + usable, window.data() + got, match, length, false);
        if (candidate >= window.data() + usable) {
            at = window_start + usable;
            continue;
        }
        // The lines that start where the candidate's line starts, from the
        // first on.
        const int64_t last_line = indexed_line_at(window_start + static_cast<uint64_t>(candidate - window.data()));
        if (last_line >= lines) {
            break;
        }
        for (int64_t line = std::max(from, first_line_from(indexed_line_start(last_line))); line <= last_line; ++line) {
            if (find_match(document_line(line), match) != nullptr) {
                return line;
            }
        }
        at = indexed_line_start(last_line + 1);
    }
    return lines;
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
            return find_in_bytes(match, std::max(from, indexed_line_at(at)));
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
        while (c < cells_end) {
            const uint8_t* const candidate = match.small_letters != nullptr
                                                 ? first_candidate<true>(c, cells_end, cells_end, match, length, true)
                                                 : first_candidate<false>(c, cells_end, cells_end, match, length, true);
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
    return loader.decoding ? find_in_decoded(match, from) : find_in_bytes(match, from);
}

void reset_built_lines() {
    if (any_built) {
        built.fill(BuiltLine{});
        any_built = false;
    }
}
