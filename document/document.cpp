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
#include "document/utf8_decoder.h"
#include "platform/pc/code_page_cells.h"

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

// What a scan looks for besides the text.
enum class Looking {
    bytes, // a byte outside printable ASCII
    cells, // among decoded cells, a control byte or 127: a cell from 80h up shows as itself
    utf8,  // among UTF-8 bytes, a control byte, 127, or a character that may spell (`SpellingCharacters`)
};

// The scan's text and what it looks for besides.
struct Scan {
    const TextMatch& match;
    std::size_t length;         // the text's bytes
    Looking looking;            // what else
    const uint8_t* spells;      // with `Looking::utf8`, the bits of `SpellingCharacters`
    std::size_t reach() const { // the bytes after a place the scan reads
        return looking == Looking::utf8 ? std::max<std::size_t>(length - 1, 2) : length - 1;
    }
};

// Whether the byte at `q` can show differently from what it is: one that is
// not printable ASCII, nor an LF, nor a CR right before an LF. Among
// decoded cells (`cells`) only a control byte or 127 can: a cell from 80h
// up shows as itself.
bool shows_otherwise(const uint8_t* q, const uint8_t* data_end, bool cells) {
    const bool shown = cells ? *q >= 32 && *q != 127 : plain(*q);
    return !shown && *q != '\n' && !(*q == '\r' && data_end - q > 1 && q[1] == '\n');
}

// Whether the byte at `q`, from 80h up, starts a character whose bit is
// set in `spells`, or one of four bytes, or a byte no character starts
// with but a continuation byte, or a character the data's end cuts: all
// of which the decoder's rules decide on. A continuation byte is its
// character's first byte's concern; a sequence that is not UTF-8 shows its
// bytes as cells from 80h up, which no text of the scan holds, whatever
// its bit says.
bool may_spell_at(const uint8_t* q, const uint8_t* data_end, const uint8_t* spells) {
    const uint8_t b = *q;
    const std::ptrdiff_t left = data_end - q;
    unsigned character = 0;
    if (b <= 0xBF) {
        return false;
    }
    if (b >= 0xC2 && b <= 0xDF && left >= 2) {
        character = (b & 0x1Fu) << 6 | (q[1] & 0x3Fu);
    } else if (b >= 0xE0 && b <= 0xEF && left >= 3) {
        character = (b & 0x0Fu) << 12 | (q[1] & 0x3Fu) << 6 | (q[2] & 0x3Fu);
    } else {
        return true;
    }
    return ((spells[character >> 3] >> (character & 7)) & 1) != 0;
}

// Whether the byte at `q`, outside printable ASCII, makes its line one to
// be built and looked at.
bool stands_out(const uint8_t* q, const uint8_t* data_end, const Scan& scan) {
    if (scan.looking == Looking::utf8 && *q >= 0x80) {
        return may_spell_at(q, data_end, scan.spells);
    }
    return shows_otherwise(q, data_end, scan.looking != Looking::bytes);
}

// Whether the text of `length` bytes is at `q`, as `match` compares.
bool text_at(const uint8_t* q, const TextMatch& match, std::size_t length) {
    return match.small_letters == nullptr ? std::memcmp(q, match.text, length) == 0
                                          : matches_at(reinterpret_cast<const char*>(q), match);
}

// The first of the places `bits` at `p` that is a candidate, or nullptr:
// those of `outside` stand out, the others hold the text. Kept out of the
// loops, so that their values stay in registers.
__attribute__((noinline)) const uint8_t* candidate_among(const uint8_t* p, uint64_t bits, uint64_t outside,
                                                         const uint8_t* data_end, const Scan& scan) {
    for (; bits != 0; bits &= bits - 1) {
        const uint8_t* q = p + std::countr_zero(bits);
        if ((outside & (bits & -bits)) != 0 ? stands_out(q, data_end, scan) : text_at(q, scan.match, scan.length)) {
            return q;
        }
    }
    return nullptr;
}

#if defined(PEL_WIDE_SEARCH)

// The processor compares sixty-four bytes at once into a mask, and, for
// UTF-8, looks a byte up in 128.
bool wide_search() { return processor_features().avx512f && processor_features().avx512bw; }
bool wide_utf8_search() { return wide_search() && processor_features().avx512vbmi; }

#define PEL_WIDE_TARGET "avx512f,avx512bw,avx512vbmi"

// The bytes of `v` from `from` to `from` + `count` - 1, one bit a byte.
__attribute__((target(PEL_WIDE_TARGET), always_inline)) inline uint64_t within(__m512i v, int from, int count) {
    return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(static_cast<char>(from))),
                                  _mm512_set1_epi8(static_cast<char>(count)));
}

// The byte of a character's bit, among 128, is the character's bits from
// the fourth to the tenth: the last byte's fourth to sixth, then the
// lowest four of the byte before.
__attribute__((target(PEL_WIDE_TARGET), always_inline)) inline __m512i byte_places(__m512i before, __m512i last) {
    return _mm512_or_si512(_mm512_and_si512(_mm512_slli_epi16(before, 3), _mm512_set1_epi8(0x78)),
                           _mm512_and_si512(_mm512_srli_epi16(last, 3), _mm512_set1_epi8(7)));
}

// The bytes of the 128 at `row` at the places `place`.
__attribute__((target(PEL_WIDE_TARGET), always_inline)) inline __m512i bits_in_128(const __m512i* row, __m512i place) {
    return _mm512_permutex2var_epi8(_mm512_load_si512(row), place, _mm512_load_si512(row + 1));
}

// Among the sixty-four bytes `block` at `p`, the first bytes of characters
// that may spell, and the bytes that `may_spell_at` leaves to the rules.
// A character's bit is looked up by its first byte: for two bytes among
// the 2048 bits of U+0000 to U+07FF, for three among the 4096 of its first
// byte's, one lookup for each first byte the block holds (most often
// one). Its last two bytes may lie in the next sixty-four.
__attribute__((target(PEL_WIDE_TARGET), always_inline)) inline uint64_t spelling_wide(const uint8_t* p, __m512i block,
                                                                                      const uint8_t* spells) {
    const uint64_t high = _mm512_movepi8_mask(block);
    if (high == 0) {
        return 0;
    }
    const uint64_t two = within(block, 0xC2, 30);
    const uint64_t three = within(block, 0xE0, 16);
    uint64_t spelling = high & ~(two | three | within(block, 0x80, 64));
    const __m512i next = _mm512_loadu_si512(p + 1);
    // Bytes 1, 2, 4 and on to 128, for a shuffle to pick a bit by its place.
    const __m512i bit_of = _mm512_set1_epi64(static_cast<int64_t>(0x8040201008040201u));
    const __m512i low_three = _mm512_set1_epi8(7);
    if (two != 0) {
        const __m512i place = byte_places(block, next);
        const auto* row = reinterpret_cast<const __m512i*>(spells);
        const __m512i looked_up = _mm512_mask_blend_epi8(_mm512_test_epi8_mask(block, _mm512_set1_epi8(0x10)),
                                                         bits_in_128(row, place), bits_in_128(row + 2, place));
        spelling |=
            two & _mm512_test_epi8_mask(looked_up, _mm512_shuffle_epi8(bit_of, _mm512_and_si512(next, low_three)));
    }
    if (three != 0) {
        const __m512i after = _mm512_loadu_si512(p + 2);
        const __m512i place = byte_places(next, after);
        const __m512i bit = _mm512_shuffle_epi8(bit_of, _mm512_and_si512(after, low_three));
        const uint64_t fifth = _mm512_test_epi8_mask(next, _mm512_set1_epi8(0x10));
        const uint64_t sixth = _mm512_test_epi8_mask(next, _mm512_set1_epi8(0x20));
        uint64_t left = three;
        do {
            const uint8_t first = p[std::countr_zero(left)];
            const uint64_t same = left & _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(static_cast<char>(first)));
            left &= ~same;
            const auto* row = reinterpret_cast<const __m512i*>(spells + ((first & 0x0Fu) << 9));
            const __m512i looked_up = _mm512_mask_blend_epi8(
                sixth, _mm512_mask_blend_epi8(fifth, bits_in_128(row, place), bits_in_128(row + 2, place)),
                _mm512_mask_blend_epi8(fifth, bits_in_128(row + 4, place), bits_in_128(row + 6, place)));
            spelling |= same & _mm512_test_epi8_mask(looked_up, bit);
        } while (left != 0);
    }
    return spelling;
}

// The places among the sixty-four at `p` whose first and last bytes are
// the text's, and in `outside` those that stand out: a byte outside
// printable ASCII, a control byte or 127 among decoded cells, or, among
// UTF-8 bytes, those and a character that may spell.
template <bool either_case, Looking looking>
__attribute__((target(PEL_WIDE_TARGET), always_inline)) inline uint64_t
places_wide(const uint8_t* p, const __m512i (&forms)[4], const Scan& scan, uint64_t& outside) {
    const __m512i block = _mm512_loadu_si512(p);
    const __m512i ends = _mm512_loadu_si512(p + scan.length - 1);
    uint64_t firsts = _mm512_cmpeq_epi8_mask(block, forms[0]);
    uint64_t lasts = _mm512_cmpeq_epi8_mask(ends, forms[2]);
    if constexpr (either_case) {
        firsts |= _mm512_cmpeq_epi8_mask(block, forms[1]);
        lasts |= _mm512_cmpeq_epi8_mask(ends, forms[3]);
    }
    uint64_t unshown = 0;
    if constexpr (looking == Looking::bytes) {
        // Less 32, the bytes outside printable ASCII are those from 95 up,
        // unsigned.
        unshown = _mm512_cmpge_epu8_mask(_mm512_sub_epi8(block, _mm512_set1_epi8(32)), _mm512_set1_epi8(95));
    } else {
        unshown =
            _mm512_cmple_epu8_mask(block, _mm512_set1_epi8(31)) | _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(127));
    }
    outside = unshown & ~_mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('\n'));
    if constexpr (looking == Looking::utf8) {
        outside |= spelling_wide(p, block, scan.spells);
    }
    return (firsts & lasts) | outside;
}

// The test of `first_candidate` below on sixty-four places at a time, two
// blocks of them to a look while 128 are left, as long as sixty-four are
// left: the place found, or nullptr with `from` where the test stopped.
template <bool either_case, Looking looking>
__attribute__((target(PEL_WIDE_TARGET))) const uint8_t*
first_candidate_wide(const uint8_t*& from, const uint8_t* limit, const uint8_t* data_end, const Scan& scan) {
    const TextMatch& match = scan.match;
    const __m512i forms[4] = {_mm512_set1_epi8(match.first_forms[0]), _mm512_set1_epi8(match.first_forms[1]),
                              _mm512_set1_epi8(match.last_forms[0]), _mm512_set1_epi8(match.last_forms[1])};
    // The places from which a block's reach lies before the data's end.
    const std::size_t reach = scan.reach();
    const uint8_t* p = from;
    const uint8_t* const stop = static_cast<std::size_t>(data_end - p) >= reach ? std::min(limit, data_end - reach) : p;
    for (;;) {
        uint64_t outside = 0;
        uint64_t bits = 0;
        if (stop - p >= 128) {
            uint64_t outside_next = 0;
            bits = places_wide<either_case, looking>(p, forms, scan, outside);
            const uint64_t bits_next = places_wide<either_case, looking>(p + 64, forms, scan, outside_next);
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
            bits = places_wide<either_case, looking>(p, forms, scan, outside);
        } else {
            break;
        }
        if (const uint8_t* q = candidate_among(p, bits, outside, data_end, scan); q != nullptr) {
            return q;
        }
        p += 64;
    }
    from = p;
    return nullptr;
}

#undef PEL_WIDE_TARGET

// The wide test for what `scan` looks for: the place found, or nullptr
// with `p` where the test stopped.
template <bool either_case>
const uint8_t* first_candidate_wide(const uint8_t*& p, const uint8_t* limit, const uint8_t* data_end,
                                    const Scan& scan) {
    switch (scan.looking) {
    case Looking::bytes: return first_candidate_wide<either_case, Looking::bytes>(p, limit, data_end, scan);
    case Looking::cells: return first_candidate_wide<either_case, Looking::cells>(p, limit, data_end, scan);
    case Looking::utf8:
        return wide_utf8_search() ? first_candidate_wide<either_case, Looking::utf8>(p, limit, data_end, scan)
                                  : nullptr;
    }
    return nullptr;
}

#endif

// The first place from `p` on, before `limit`, where the text of the scan
// starts or a byte stands out; `limit` when there is none. The bytes go
// on to `data_end`, which a place's reach must not pass. Sixteen places
// go to a test: those whose first and last byte are the text's (either
// form of each, `first_forms` and `last_forms`), and those of a byte
// outside printable ASCII, are then looked at one by one. A search byte
// for byte (`either_case` false) looks for one form of each, as fast as
// before letters could match in either case.
template <bool either_case>
const uint8_t* first_candidate(const uint8_t* p, const uint8_t* limit, const uint8_t* data_end, const Scan& scan) {
    const TextMatch& match = scan.match;
    const std::size_t length = scan.length;
#if defined(PEL_WIDE_SEARCH)
    if (wide_search()) {
        if (const uint8_t* const found = first_candidate_wide<either_case>(p, limit, data_end, scan);
            found != nullptr) {
            return found;
        }
    }
#endif
#if defined(__SSE2__)
    const __m128i first0 = _mm_set1_epi8(match.first_forms[0]);
    const __m128i first1 = _mm_set1_epi8(match.first_forms[1]);
    const __m128i last0 = _mm_set1_epi8(match.last_forms[0]);
    const __m128i last1 = _mm_set1_epi8(match.last_forms[1]);
    const std::size_t reach = scan.reach();
    for (; limit - p >= 16 && static_cast<std::size_t>(data_end - p) >= 16 + reach; p += 16) {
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
        // 31 unsigned. UTF-8 bytes from 80h up are looked at one by one.
        const __m128i unshown =
            scan.looking == Looking::cells
                ? _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(block, _mm_set1_epi8(31)), _mm_set1_epi8(31)),
                               _mm_cmpeq_epi8(block, _mm_set1_epi8(127)))
                : _mm_cmplt_epi8(_mm_add_epi8(block, _mm_set1_epi8(1)), _mm_set1_epi8(33));
        const auto outside = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')), unshown)));
        if ((hits | outside) != 0) {
            if (const uint8_t* q = candidate_among(p, hits | outside, outside, data_end, scan); q != nullptr) {
                return q;
            }
        }
    }
#endif
    for (; p < limit; ++p) {
        if ((!plain(*p) && stands_out(p, data_end, scan)) ||
            (static_cast<std::size_t>(data_end - p) >= length && text_at(p, match, length))) {
            return p;
        }
    }
    return limit;
}

// The characters from U+0080 to U+FFFF whose cell may make a search text
// appear in a decoded line where the line's UTF-8 bytes do not hold it: a
// cell the text matches, a control cell or 127, or no cell at all (a mark
// that joins the letter before it, or vanishes). One bit each, for the
// cells and the code page they were made for.
struct SpellingCharacters {
    alignas(64) std::array<uint8_t, 0x10000 / 8> bits{}; // by character
    std::array<bool, 256> text_cells{};                  // the cells the text matches
    const CodePage* code_page = nullptr;                 // the decoder's; nullptr while none were made
};

SpellingCharacters spelling;

// The cells that the text's cells match, into `cells`: each itself, and,
// where letters match in either case, each cell whose small letter it is.
// False when one is not printable ASCII: such a text is found by decoding.
bool text_cells_of(const TextMatch& match, std::array<bool, 256>& cells) {
    cells.fill(false);
    for (std::size_t i = 0; i < match.length; ++i) {
        const auto wanted = static_cast<uint8_t>(match.text[i]);
        for (std::size_t b = 0; b < cells.size(); ++b) {
            const auto cell = static_cast<uint8_t>(b);
            cells[b] = cells[b] || (match.small_letters != nullptr ? (*match.small_letters)[b] : cell) == wanted;
        }
    }
    for (std::size_t b = 0; b < cells.size(); ++b) {
        if (cells[b] && !plain(static_cast<uint8_t>(b))) {
            return false;
        }
    }
    return true;
}

// The bits of the characters that may spell the text of `match` in the
// decoder's code page, or nullptr when the text is found by decoding. A
// line whose bytes hold neither the text, nor a control byte, nor such a
// character shows each of its ASCII bytes as itself and each other
// character as a cell the text does not hold: it cannot show the text.
const uint8_t* spelling_characters(const TextMatch& match) {
    std::array<bool, 256> cells{};
    if (!text_cells_of(match, cells)) {
        return nullptr;
    }
    const CellTable& table = decoding_cells();
    if (spelling.code_page != table.code_page || spelling.text_cells != cells) {
        spelling.bits.fill(0);
        for (std::size_t c = 0x80; c < table.cells.size(); ++c) {
            const uint8_t cell = table.cells[c];
            // No cell is 0, below the control cells.
            static_assert(no_cell < 32);
            if (cell < 32 || cell == 127 || cells[cell]) {
                spelling.bits[c >> 3] = static_cast<uint8_t>(spelling.bits[c >> 3] | 1u << (c & 7));
            }
        }
        spelling.code_page = table.code_page;
        spelling.text_cells = cells;
    }
    return spelling.bits.data();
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
int64_t find_in_bytes(const TextMatch& match, int64_t from, Looking looking, const uint8_t* spells) {
    const int64_t lines = indexed_lines();
    const std::size_t length = match.length;
    if (length == 0 || from >= lines) {
        return std::min(from, lines);
    }
    const Scan scan{match, length, looking, spells};
    const std::size_t reach = scan.reach();
    const uint64_t size = indexed_line_start(lines);
    std::vector<uint8_t> window(large_search_window + reach + 1);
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
            // A window that ends within the scan's reach may cut a hit or
            // a character: the next starts where that one would.
            const bool last = got < wanted || at + got == size;
            usable = last || got <= reach ? got : got - reach;
        }
        const uint8_t* const p = window.data() + (at - window_start);
        const uint8_t* const candidate =
            match.small_letters != nullptr
                ? first_candidate<true>(p, window.data() + usable, window.data() + got, scan)
                : first_candidate<false>(p, window.data() + usable, window.data() + got, scan);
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
            const uint8_t* const candidate = match.small_letters != nullptr
                                                 ? first_candidate<true>(c, cells_end, cells_end, scan)
                                                 : first_candidate<false>(c, cells_end, cells_end, scan);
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
