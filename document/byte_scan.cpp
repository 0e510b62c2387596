// The scan of a large document's bytes for the places where a search text
// may show: sixty-four bytes to a test where the processor compares that
// many at once, else sixteen, then one at a time; and, for a document
// decoded from UTF-8, the characters that may spell a text.
#include "document/byte_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define PEL_WIDE_SEARCH 1
#endif

#include "document/processor.h"
#include "document/utf8_decoder.h"
#include "platform/pc/code_page_cells.h"

namespace {

bool plain(uint8_t b) { return b >= 32 && b < 127; }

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

#if defined(__SSE2__)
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
#endif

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

// The test of `first_place` below on sixty-four places at a time, two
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
const uint8_t* first_place(const uint8_t* p, const uint8_t* limit, const uint8_t* data_end, const Scan& scan) {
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

} // namespace

const uint8_t* first_candidate(const uint8_t* p, const uint8_t* limit, const uint8_t* data_end, const Scan& scan) {
    return scan.match.small_letters != nullptr ? first_place<true>(p, limit, data_end, scan)
                                               : first_place<false>(p, limit, data_end, scan);
}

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
