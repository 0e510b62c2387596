// Going through the bytes given to the UTF-8 decoder (`decode_utf8`), a
// block at a time where it can. Runs of ASCII, found sixty-four or sixteen
// bytes at a time, go to the sink straight from the bytes given; stretches
// of ASCII and two-byte characters (most European and Cyrillic text) are
// checked a block at a time and decoded without a branch a character:
// sixty-four bytes to a block where the processor can look a byte up in
// 128 and pack bytes by a mask, else thirty-two or sixteen with its byte
// shuffle, else sixteen a byte pair at a time; everything else goes
// through the rules one byte at a time (document/utf8_decoder.cpp). Which
// instructions the processor has is found as pel runs; each way gives the
// same cells. The loop lives here, beside the runs and blocks it chooses
// between, so that choosing costs no call.
#include "document/utf8_blocks.h"

#include <array>
#include <bit>

#include "document/processor.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define PEL_SHUFFLED_BLOCKS 1
#endif

namespace {

constexpr std::ptrdiff_t block_size = 16;
constexpr std::ptrdiff_t group_size = 4 * block_size;
// A run of ASCII at least this long goes to the sink straight from the
// bytes; a shorter one is decoded with the characters around it.
constexpr std::ptrdiff_t direct_run = 32;

const CellTable* cell_table = nullptr; // the decoder's, once it is filled
BlockInstructions widest_blocks = BlockInstructions::wide;

// The cell of each pair of bytes (the first in the low byte when read as
// a little-endian number) as the start of a character, for the blocks of
// ASCII and two-byte characters: ASCII the byte itself, a first byte of
// two with a continuation byte the character's cell, a continuation byte
// any cell, since it is written over; none for the rest, and for
// backspace, which such a block cannot hold. The cell is in the low byte;
// `pair_lacks_cell` is set with it where there is none.
std::array<uint16_t, 0x10000> pair_cells;
constexpr uint16_t pair_lacks_cell = 0x100;
bool pair_cells_filled = false; // for the code page of the cell table

void fill_pair_cells() {
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            uint8_t cell = no_cell;
            if (first < 0x80) {
                cell = first == backspace ? no_cell : static_cast<uint8_t>(first);
            } else if (first <= 0xBF) {
                cell = first_shown;
            } else if (first >= 0xC2 && first <= 0xDF && second >= 0x80 && second <= 0xBF) {
                cell = cell_table->cells[(first & 0x1Fu) << 6 | (second & 0x3Fu)];
            }
            pair_cells[second << 8 | first] = cell == no_cell ? pair_lacks_cell : cell;
        }
    }
}

#if defined(PEL_SHUFFLED_BLOCKS)

// The tables of the blocks the processor's own instructions decode, where
// it has them: a byte shuffle (a lookup in sixteen) and a count of bits,
// the same on two halves of sixteen at once, or a lookup in 128 and a
// packing of bytes by a mask.
constexpr unsigned first_two_byte = 0xC0;
constexpr unsigned two_byte_firsts = 0x100 - first_two_byte;
bool shuffles = false;      // the processor has the instructions of the shuffled blocks
bool long_shuffles = false; // those of the long ones
bool wide = false;          // those of the wide ones

// The cells of the characters of each first byte from C0h up, by their
// second byte's low six bits, no_cell for none: only C2h to DFh start a
// character of two. Those of C0h and C1h, C2h and C3h and so on lie
// together, a lookup in 128 by the low bit of the first byte and the low
// six of the second.
alignas(64) std::array<std::array<uint8_t, 64>, two_byte_firsts> two_byte_cells;

// The same 128 cells of each pair of first bytes as eight rows of sixteen
// for the shuffles of sixteen bytes, each row the XOR of its cells and the
// next row's (the last row as it is). A shuffle by an index from 80h up
// gives 0, so when the index of row q is the place in 128 plus 70h - 10h q,
// the rows from the place's own on are the ones that give anything, and
// their XOR is the place's own cell: the eight shuffles need nothing to
// choose between them.
alignas(16) std::array<std::array<uint8_t, 128>, two_byte_firsts / 2> pair_rows;

// For each mask of eight bytes, the places of the bytes it keeps in order:
// among the first eight of sixteen, and among the second eight.
// They are the same for every code page, and made as pel is built.
using Packing = std::array<std::array<uint8_t, 8>, 256>;
constexpr Packing packing_from(uint8_t first_place) {
    Packing table{};
    for (unsigned mask = 0; mask < table.size(); ++mask) {
        unsigned kept = 0;
        for (unsigned place = 0; place < 8; ++place) {
            if ((mask >> place & 1) != 0) {
                table[mask][kept++] = static_cast<uint8_t>(first_place + place);
            }
        }
        for (; kept < 8; ++kept) {
            table[mask][kept] = 0x80;
        }
    }
    return table;
}
alignas(16) constexpr Packing packing = packing_from(0);
alignas(16) constexpr Packing high_packing = packing_from(8);

void fill_shuffle_tables() {
    for (unsigned first = first_two_byte; first < first_two_byte + two_byte_firsts; ++first) {
        for (unsigned low = 0; low < 64; ++low) {
            const bool starts_two = first >= 0xC2 && first <= 0xDF;
            two_byte_cells[first - first_two_byte][low] =
                starts_two ? cell_table->cells[(first & 0x1Fu) << 6 | low] : no_cell;
        }
    }
    for (std::size_t pair = 0; pair < pair_rows.size(); ++pair) {
        const auto cell = [pair](std::size_t place) { return two_byte_cells[2 * pair + place / 64][place % 64]; };
        for (std::size_t place = 0; place < 128; ++place) {
            pair_rows[pair][place] = static_cast<uint8_t>(place < 112 ? cell(place) ^ cell(place + 16) : cell(place));
        }
    }
    const ProcessorFeatures& has = processor_features();
    wide = has.avx512f && has.avx512bw && has.avx512vbmi && has.avx512vbmi2;
    shuffles = has.ssse3 && has.popcnt;
    long_shuffles = shuffles && has.avx2;
}

#endif

// The bytes of sixteen in a row, one bit a byte, by what they may be.
struct BlockClasses {
    uint32_t high;         // 80h and up
    uint32_t continuation; // 80h to BFh
    uint32_t two_byte;     // C2h to DFh: the first of a two-byte character
    uint32_t backspaces;
};

#if defined(__SSE2__)

__m128i block_at(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

uint32_t bits_of(__m128i mask) { return static_cast<uint32_t>(_mm_movemask_epi8(mask)); }

__m128i run_ends_in(__m128i block) {
    return _mm_or_si128(block, _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(backspace))));
}

// Taken as signed, 80h to BFh are -128 to -65 and C2h to DFh -62 to -33.
BlockClasses classes_of(const uint8_t* p) {
    const __m128i block = block_at(p);
    const __m128i two_byte =
        _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(-63)), _mm_cmpgt_epi8(_mm_set1_epi8(-32), block));
    return {bits_of(block), bits_of(_mm_cmpgt_epi8(_mm_set1_epi8(-64), block)), bits_of(two_byte),
            bits_of(_mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(backspace))))};
}

// The bytes that end a run of ASCII among the sixteen at `p`: those from
// 80h up and backspaces.
uint32_t run_ends(const uint8_t* p) { return bits_of(run_ends_in(block_at(p))); }

// Whether one of the sixty-four bytes at `p` ends a run.
bool group_has_run_end(const uint8_t* p) {
    const __m128i ends = _mm_or_si128(
        _mm_or_si128(run_ends_in(block_at(p)), run_ends_in(block_at(p + block_size))),
        _mm_or_si128(run_ends_in(block_at(p + 2 * block_size)), run_ends_in(block_at(p + 3 * block_size))));
    return bits_of(ends) != 0;
}

#else

BlockClasses classes_of(const uint8_t* p) {
    BlockClasses classes{};
    for (int i = 0; i < block_size; ++i) {
        const uint8_t b = p[i];
        classes.high |= static_cast<uint32_t>(b >= 0x80) << i;
        classes.continuation |= static_cast<uint32_t>(b >= 0x80 && b <= 0xBF) << i;
        classes.two_byte |= static_cast<uint32_t>(b >= 0xC2 && b <= 0xDF) << i;
        classes.backspaces |= static_cast<uint32_t>(b == backspace) << i;
    }
    return classes;
}

uint32_t run_ends(const uint8_t* p) {
    const BlockClasses classes = classes_of(p);
    return classes.high | classes.backspaces;
}

bool group_has_run_end(const uint8_t* p) {
    return (run_ends(p) | run_ends(p + block_size) | run_ends(p + 2 * block_size) | run_ends(p + 3 * block_size)) != 0;
}

#endif

// Blocks of ASCII and two-byte characters that all have cells, from `p`
// on, a byte pair at a time: where the blocks end. Each of a block's sixteen
// bytes writes the cell of the two bytes from it, and only a character's
// first byte moves on to the next; a block whose last byte starts a
// character takes its second too. `last_start` is the last character taken.
const uint8_t* take_paired_blocks(Utf8Decoder& d, const uint8_t* p, const uint8_t* end, const CellSink& take,
                                  const uint8_t*& last_start) {
    while (end - p > block_size) {
        const BlockClasses classes = classes_of(p);
        if (classes.continuation != ((classes.two_byte << 1) & 0xFFFFu)) {
            break;
        }
        if (d.cells.size() - d.cell_count < static_cast<std::size_t>(block_size)) {
            give(d, take, true);
        }
        const uint32_t starts = ~classes.continuation & 0xFFFFu;
        uint8_t* const first = d.cells.data() + d.cell_count;
        unsigned lacking = 0;
        uint8_t* out = first;
#pragma GCC unroll 16
        for (std::size_t i = 0; i < block_size; ++i) {
            const uint16_t cell = pair_cells[static_cast<std::size_t>(p[i] | p[i + 1] << 8)];
            lacking |= cell;
            *out = static_cast<uint8_t>(cell);
            out += (starts >> i) & 1;
        }
        if ((lacking & pair_lacks_cell) != 0) {
            break;
        }
        d.cell_count = static_cast<std::size_t>(out - d.cells.data());
        last_start = p + (31 - std::countl_zero(starts));
        p += block_size + static_cast<std::ptrdiff_t>((classes.two_byte >> (block_size - 1)) & 1);
    }
    return p;
}

#if defined(PEL_SHUFFLED_BLOCKS)

// The cells of the sixteen bytes of `cells` that `starts` marks, one bit a
// byte, packed together at `out`; eight bytes more may be written. Where
// they end.
__attribute__((target("ssse3,popcnt"), always_inline)) inline uint8_t* put_packed(__m128i cells, uint32_t starts,
                                                                                  uint8_t* out) {
    const uint32_t low_starts = starts & 0xFFu;
    const uint32_t high_starts = starts >> 8 & 0xFFu;
    const __m128i low_places = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(packing[low_starts].data()));
    const __m128i high_places = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(high_packing[high_starts].data()));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(cells, low_places));
    out += std::popcount(low_starts);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(cells, high_places));
    return out + std::popcount(high_starts);
}

// What the masks of a block of ASCII and two-byte characters say, when
// `next_continuations` marks the bytes whose next byte is a continuation
// byte and `carried` tells that the block's first byte is the second of a
// character the block before started. The block is taken when the first
// bytes are exactly the bytes before the continuation bytes and no byte
// is a backspace; its characters start at `starts`.
struct BlockMasks {
    uint64_t firsts;
    uint64_t starts;
    bool taken;
};

inline BlockMasks masks_of(uint64_t high, uint64_t next_continuations, uint64_t backspaces, uint64_t carried,
                           uint64_t all) {
    const uint64_t continuations = (next_continuations << 1 | carried) & all;
    const uint64_t firsts = high & ~continuations;
    return {firsts, ~continuations & all, ((firsts ^ next_continuations) | backspaces) == 0};
}

// The rows of the pair of first bytes that `first` belongs to.
const uint8_t* rows_of(uint8_t first) { return pair_rows[(first - first_two_byte) / 2].data(); }

// The cells of the first bytes of the pair whose rows are `rows` at their
// places in a block of sixteen, by `place`: the first byte's low bit and
// the second byte's low six as a place in 128.
__attribute__((target("ssse3"), always_inline)) inline __m128i pair_cells_at(const uint8_t* rows, __m128i place) {
    const auto* row = reinterpret_cast<const __m128i*>(rows);
    __m128i index = place;
    __m128i cells = _mm_shuffle_epi8(_mm_load_si128(row + 7), index);
#pragma GCC unroll 7
    for (int q = 6; q >= 0; --q) {
        index = _mm_add_epi8(index, _mm_set1_epi8(0x10));
        cells = _mm_xor_si128(cells, _mm_shuffle_epi8(_mm_load_si128(row + q), index));
    }
    return cells;
}

// The cells of a block's first bytes of other pairs than the first one's,
// `others`, added to those of the first one's, `looked_up`. Kept apart, so
// that a block of one pair is decoded without a loop.
__attribute__((target("ssse3"), noinline)) __m128i
other_pairs_cells(const uint8_t* p, uint64_t others, __m128i pair_bits, __m128i place, __m128i looked_up) {
    do {
        const uint8_t first = p[std::countr_zero(others)];
        const __m128i same = _mm_cmpeq_epi8(pair_bits, _mm_set1_epi8(static_cast<char>(first & 0xFEu)));
        others &= ~uint64_t{bits_of(same)};
        looked_up = _mm_or_si128(looked_up, _mm_and_si128(same, pair_cells_at(rows_of(first), place)));
    } while (others != 0);
    return looked_up;
}

// The same for a block of thirty-two, where the shuffles take two halves
// of sixteen at once and a byte may be chosen from two by its top bit: the
// eight rows of the pair's cells as they are, chosen between by the
// place's three top bits.
struct RowBits {
    __m256i fourth; // the place's bit 4 as each byte's top bit
    __m256i fifth;  // its bit 5
    __m256i sixth;  // its bit 6, the first byte's low bit
};

// Row `q` of the pair's cells that start at `cells`, by the place's low
// four bits.
__attribute__((target("avx2"), always_inline)) inline __m256i row_cells(const uint8_t* cells, int q, __m256i place) {
    const auto* row = reinterpret_cast<const __m128i*>(cells) + q;
    return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm_load_si128(row)), place);
}

__attribute__((target("avx2"), always_inline)) inline __m256i pick(__m256i low, __m256i high, __m256i bit) {
    return _mm256_blendv_epi8(low, high, bit);
}

__attribute__((target("avx2"), always_inline)) inline __m256i pair_cells_at(uint8_t first, __m256i place,
                                                                            const RowBits& row_bits) {
    const std::size_t pair = (first - first_two_byte) & ~1u;
    const uint8_t* const low = two_byte_cells[pair].data();
    const uint8_t* const high = two_byte_cells[pair + 1].data();
    const __m256i low_half =
        pick(pick(row_cells(low, 0, place), row_cells(low, 1, place), row_bits.fourth),
             pick(row_cells(low, 2, place), row_cells(low, 3, place), row_bits.fourth), row_bits.fifth);
    const __m256i high_half =
        pick(pick(row_cells(high, 0, place), row_cells(high, 1, place), row_bits.fourth),
             pick(row_cells(high, 2, place), row_cells(high, 3, place), row_bits.fourth), row_bits.fifth);
    return pick(low_half, high_half, row_bits.sixth);
}

// The same for a block of thirty-two.
__attribute__((target("avx2"), noinline)) __m256i other_long_pairs_cells(const uint8_t* p, uint64_t others,
                                                                         __m256i pair_bits, __m256i place,
                                                                         RowBits row_bits, __m256i looked_up) {
    do {
        const uint8_t first = p[std::countr_zero(others)];
        const __m256i same = _mm256_cmpeq_epi8(pair_bits, _mm256_set1_epi8(static_cast<char>(first & 0xFEu)));
        others &= ~uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(same))};
        looked_up = _mm256_blendv_epi8(looked_up, pair_cells_at(first, place, row_bits), same);
    } while (others != 0);
    return looked_up;
}

// The blocks of ASCII and two-byte characters, `Block::width` bytes at a
// time: a character cut by a block's end is taken whole by that block, its
// second byte being the next block's first, so that the blocks lie one
// after the other. A block with a character without a cell, a backspace or
// a byte of a longer character is left to the rules, and so is a stretch
// that starts with a continuation byte. `last_start` is the last character
// taken; where the blocks end is returned. `Block` holds one block read
// with the instructions of its width; its members carry those
// instructions' target, so that each width's loop, flattened into a
// function of that target, is built for it alone.
template <class Block>
const uint8_t* take_blocks_of(Utf8Decoder& d, const uint8_t* p, const uint8_t* end, const CellSink& take,
                              const uint8_t*& last_start) {
    constexpr std::ptrdiff_t width = Block::width;
    if (end - p <= width || (*p & 0xC0u) == 0x80) {
        return p;
    }
    uint64_t carried = 0;
    uint64_t starts = 0;
    const uint8_t* last_block = nullptr;
    uint8_t* out = d.cells.data() + d.cell_count;
    const uint8_t* const out_limit = d.cells.data() + d.cells.size() - width;
    while (end - p > width) {
        Block block(p);
        const BlockMasks masks = masks_of(block.high, block.next_continuations, block.backspaces, carried, Block::all);
        if (!masks.taken || (masks.firsts != 0 && !block.look_up(p, masks.firsts))) {
            break;
        }
        if (out > out_limit) {
            d.cell_count = static_cast<std::size_t>(out - d.cells.data());
            give(d, take, true);
            out = d.cells.data() + d.cell_count;
        }
        out = block.put(masks.starts, out);
        starts = masks.starts;
        last_block = p;
        carried = masks.firsts >> (width - 1);
        p += width;
    }
    d.cell_count = static_cast<std::size_t>(out - d.cells.data());
    if (last_block != nullptr) {
        last_start = last_block + (63 - std::countl_zero(starts));
    }
    return p + carried;
}

// A block of sixteen: each first byte's cell is looked up among its pair's
// 128 by eight shuffles, once for each pair of first bytes the block has
// (most often one).
struct ShuffledBlock {
    static constexpr std::ptrdiff_t width = 16;
    static constexpr uint64_t all = 0xFFFFu;
    __m128i bytes;               // the block's bytes
    __m128i next;                // the bytes one further on
    __m128i before_continuation; // FFh where the next byte is a continuation byte
    __m128i cells;               // the cell of each character's first byte
    uint64_t high;               // the bytes from 80h up, one bit a byte
    uint64_t next_continuations; // `before_continuation`, one bit a byte
    uint64_t backspaces;         // the backspaces, one bit a byte

    __attribute__((target("ssse3,popcnt"))) explicit ShuffledBlock(const uint8_t* p)
        : bytes(block_at(p)), next(block_at(p + 1)), before_continuation(_mm_cmpgt_epi8(_mm_set1_epi8(-64), next)),
          cells(bytes), high(bits_of(bytes)), next_continuations(bits_of(before_continuation)),
          backspaces(bits_of(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(backspace))))) {}

    // The cells of the first bytes `firsts` of the block at `p`; false
    // where one has none.
    __attribute__((target("ssse3,popcnt"))) bool look_up(const uint8_t* p, uint64_t firsts) {
        const __m128i place = _mm_or_si128(_mm_and_si128(next, _mm_set1_epi8(0x3F)),
                                           _mm_and_si128(_mm_slli_epi16(bytes, 6), _mm_set1_epi8(0x40)));
        const __m128i pair_bits = _mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xFE)));
        const uint8_t first = p[std::countr_zero(firsts)];
        const __m128i same = _mm_cmpeq_epi8(pair_bits, _mm_set1_epi8(static_cast<char>(first & 0xFEu)));
        __m128i looked_up = pair_cells_at(rows_of(first), place);
        if (const uint64_t others = firsts & ~uint64_t{bits_of(same)}; others != 0) {
            looked_up = other_pairs_cells(p, others, pair_bits, place, _mm_and_si128(same, looked_up));
        }
        if ((bits_of(_mm_cmpeq_epi8(looked_up, _mm_setzero_si128())) & firsts) != 0) {
            return false;
        }
        cells =
            _mm_or_si128(_mm_andnot_si128(before_continuation, bytes), _mm_and_si128(before_continuation, looked_up));
        return true;
    }

    // The cells of the characters that start at `starts`, packed at `out`;
    // where they end.
    __attribute__((target("ssse3,popcnt"))) uint8_t* put(uint64_t starts, uint8_t* out) const {
        return put_packed(cells, static_cast<uint32_t>(starts), out);
    }
};

// A block of thirty-two, for processors whose shuffles take two halves of
// sixteen at once.
struct LongShuffledBlock {
    static constexpr std::ptrdiff_t width = 32;
    static constexpr uint64_t all = 0xFFFFFFFFu;
    __m256i bytes;               // the block's bytes
    __m256i next;                // the bytes one further on
    __m256i before_continuation; // FFh where the next byte is a continuation byte
    __m256i cells;               // the cell of each character's first byte
    uint64_t high;               // the bytes from 80h up, one bit a byte
    uint64_t next_continuations; // `before_continuation`, one bit a byte
    uint64_t backspaces;         // the backspaces, one bit a byte

    __attribute__((target("avx2,popcnt"))) explicit LongShuffledBlock(const uint8_t* p)
        : bytes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))),
          next(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1))),
          before_continuation(_mm256_cmpgt_epi8(_mm256_set1_epi8(-64), next)), cells(bytes),
          high(static_cast<uint32_t>(_mm256_movemask_epi8(bytes))),
          next_continuations(static_cast<uint32_t>(_mm256_movemask_epi8(before_continuation))),
          backspaces(static_cast<uint32_t>(
              _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(backspace)))))) {}

    __attribute__((target("avx2,popcnt"))) bool look_up(const uint8_t* p, uint64_t firsts) {
        // The second byte's low six bits; a shift of sixteen bits brings
        // each byte's own bit to its top.
        const __m256i place = _mm256_xor_si256(next, _mm256_set1_epi8(static_cast<char>(0x80)));
        const RowBits row_bits = {_mm256_slli_epi16(place, 3), _mm256_slli_epi16(place, 2),
                                  _mm256_slli_epi16(bytes, 7)};
        const __m256i pair_bits = _mm256_and_si256(bytes, _mm256_set1_epi8(static_cast<char>(0xFE)));
        const uint8_t first = p[std::countr_zero(firsts)];
        const __m256i same = _mm256_cmpeq_epi8(pair_bits, _mm256_set1_epi8(static_cast<char>(first & 0xFEu)));
        __m256i looked_up = pair_cells_at(first, place, row_bits);
        if (const uint64_t others = firsts & ~uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(same))};
            others != 0) {
            looked_up =
                other_long_pairs_cells(p, others, pair_bits, place, row_bits, _mm256_and_si256(same, looked_up));
        }
        const __m256i unfound = _mm256_cmpeq_epi8(looked_up, _mm256_setzero_si256());
        if ((static_cast<uint32_t>(_mm256_movemask_epi8(unfound)) & firsts) != 0) {
            return false;
        }
        cells = _mm256_blendv_epi8(bytes, looked_up, before_continuation);
        return true;
    }

    __attribute__((target("avx2,popcnt"))) uint8_t* put(uint64_t starts, uint8_t* out) const {
        out = put_packed(_mm256_castsi256_si128(cells), static_cast<uint32_t>(starts & 0xFFFFu), out);
        return put_packed(_mm256_extracti128_si256(cells, 1), static_cast<uint32_t>(starts >> 16), out);
    }
};

// A block of sixty-four, for processors with a lookup in 128 bytes and a
// packing of bytes by a mask.
struct WideBlock {
    static constexpr std::ptrdiff_t width = 64;
    static constexpr uint64_t all = ~uint64_t{0};
    __m512i bytes;               // the block's bytes
    __m512i next;                // the bytes one further on
    __m512i cells;               // the cell of each character's first byte
    uint64_t high;               // the bytes from 80h up, one bit a byte
    uint64_t next_continuations; // the bytes whose next byte is a continuation byte
    uint64_t backspaces;         // the backspaces, one bit a byte

    __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt"))) explicit WideBlock(const uint8_t* p)
        : bytes(_mm512_loadu_si512(p)), next(_mm512_loadu_si512(p + 1)), cells(bytes), high(_mm512_movepi8_mask(bytes)),
          next_continuations(_mm512_cmplt_epi8_mask(next, _mm512_set1_epi8(-64))),
          backspaces(_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(backspace)))) {}

    __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt"))) bool look_up(const uint8_t* p,
                                                                                           uint64_t firsts) {
        // The second byte's low six bits, and the first byte's lowest as
        // the seventh: the place in a pair of first bytes' cells.
        const __m512i index = _mm512_or_si512(_mm512_and_si512(next, _mm512_set1_epi8(0x3F)),
                                              _mm512_slli_epi16(_mm512_and_si512(bytes, _mm512_set1_epi8(1)), 6));
        const __m512i pair_bits = _mm512_and_si512(bytes, _mm512_set1_epi8(static_cast<char>(0xFE)));
        __m512i looked_up = _mm512_setzero_si512();
        uint64_t left = firsts;
        do {
            const uint8_t first = p[std::countr_zero(left)];
            const uint64_t same = _mm512_cmpeq_epi8_mask(pair_bits, _mm512_set1_epi8(static_cast<char>(first & 0xFEu)));
            left &= ~same;
            const std::size_t pair = (first & 0xFEu) - first_two_byte;
            looked_up =
                _mm512_mask_mov_epi8(looked_up, same,
                                     _mm512_permutex2var_epi8(_mm512_load_si512(two_byte_cells[pair].data()), index,
                                                              _mm512_load_si512(two_byte_cells[pair + 1].data())));
        } while (left != 0);
        if ((_mm512_cmpeq_epi8_mask(looked_up, _mm512_setzero_si512()) & firsts) != 0) {
            return false;
        }
        cells = _mm512_mask_mov_epi8(bytes, firsts, looked_up);
        return true;
    }

    __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt"))) uint8_t* put(uint64_t starts,
                                                                                           uint8_t* out) const {
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(starts, cells));
        return out + std::popcount(starts);
    }
};

// Each width's loop in a function of its instructions.
__attribute__((target("ssse3,popcnt"), flatten)) const uint8_t* take_shuffled_blocks(Utf8Decoder& d, const uint8_t* p,
                                                                                     const uint8_t* end,
                                                                                     const CellSink& take,
                                                                                     const uint8_t*& last_start) {
    return take_blocks_of<ShuffledBlock>(d, p, end, take, last_start);
}

__attribute__((target("avx2,popcnt"), flatten)) const uint8_t*
take_long_shuffled_blocks(Utf8Decoder& d, const uint8_t* p, const uint8_t* end, const CellSink& take,
                          const uint8_t*& last_start) {
    return take_blocks_of<LongShuffledBlock>(d, p, end, take, last_start);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt"), flatten)) const uint8_t*
take_wide_blocks(Utf8Decoder& d, const uint8_t* p, const uint8_t* end, const CellSink& take,
                 const uint8_t*& last_start) {
    return take_blocks_of<WideBlock>(d, p, end, take, last_start);
}
#endif

// How many bytes from `p` on are ASCII but backspace.
std::ptrdiff_t ascii_run(const uint8_t* p, const uint8_t* end) {
    const uint8_t* q = p;
    while (end - q >= group_size && !group_has_run_end(q)) {
        q += group_size;
    }
    for (; end - q >= block_size; q += block_size) {
        if (const uint32_t bits = run_ends(q); bits != 0) {
            return q - p + std::countr_zero(bits);
        }
    }
    while (q != end && *q < 0x80 && *q != backspace) {
        ++q;
    }
    return q - p;
}

// Blocks of ASCII and two-byte characters that all have cells, from `p`
// on: how many bytes were taken.
std::ptrdiff_t take_plain_blocks(Utf8Decoder& d, const uint8_t* p, const uint8_t* end, const CellSink& take) {
    const uint8_t* last_start = nullptr; // the last character the blocks took
#if defined(PEL_SHUFFLED_BLOCKS)
    const uint8_t* after =
        wide && widest_blocks >= BlockInstructions::wide ? take_wide_blocks(d, p, end, take, last_start) : p;
    if (long_shuffles && widest_blocks >= BlockInstructions::long_shuffles) {
        after = take_long_shuffled_blocks(d, after, end, take, last_start);
    }
    after = shuffles && widest_blocks >= BlockInstructions::shuffles
                ? take_shuffled_blocks(d, after, end, take, last_start)
                : take_paired_blocks(d, after, end, take, last_start);
#else
    const uint8_t* const after = take_paired_blocks(d, p, end, take, last_start);
#endif
    if (last_start != nullptr) {
        const char32_t last = *last_start >= 0x80 ? (*last_start & 0x1Fu) << 6 | (last_start[1] & 0x3Fu) : *last_start;
        d.last_is_cell = last >= first_shown && last != delete_byte;
        d.last_character = d.last_is_cell ? last : 0;
    }
    return after - p;
}

// Characters of one to three bytes that all have cells, from `p` on, one
// at a time but without the steps of the rules: most text of box drawing,
// dashes, quotes and currency signs, which the blocks do not take. Stops
// at a control byte, a character of four bytes, a byte that is not UTF-8,
// a character without a cell, the last two bytes and a full gathering of
// cells, all of which the rules take. How many bytes were taken.
std::ptrdiff_t take_short_characters(Utf8Decoder& d, const uint8_t* p, const uint8_t* end) {
    const std::array<uint8_t, 0x10000>& cells = cell_table->cells;
    const uint8_t* q = p;
    uint8_t* out = d.cells.data() + d.cell_count;
    uint8_t* const out_end = d.cells.data() + d.cells.size();
    char32_t last = 0;
    while (end - q >= 3 && out != out_end) {
        const uint8_t b = q[0];
        const auto continuation = [](uint8_t c) { return (c & 0xC0u) == 0x80; };
        char32_t character = b;
        std::ptrdiff_t length = 1;
        if (b < 0x80) {
            if (b < first_shown || b == delete_byte) {
                break;
            }
        } else if (b >= 0xC2 && b <= 0xDF && continuation(q[1])) {
            character = (b & 0x1Fu) << 6 | (q[1] & 0x3Fu);
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF && continuation(q[1]) && continuation(q[2]) && (b != 0xE0 || q[1] >= 0xA0) &&
                   (b != 0xED || q[1] <= 0x9F)) {
            character = (b & 0x0Fu) << 12 | (q[1] & 0x3Fu) << 6 | (q[2] & 0x3Fu);
            length = 3;
        } else {
            break;
        }
        const uint8_t cell = cells[character];
        if (cell == no_cell) {
            break;
        }
        *out++ = cell;
        last = character;
        q += length;
    }
    if (q != p) {
        d.cell_count = static_cast<std::size_t>(out - d.cells.data());
        d.last_is_cell = true;
        d.last_character = last;
    }
    return q - p;
}

} // namespace

void decode_utf8(Utf8Decoder& decoder, const uint8_t* bytes, std::size_t count, const CellSink& take) {
    const uint8_t* p = bytes;
    const uint8_t* const end = bytes + count;
    while (p != end) {
        if (decoder.sequence_length == 0 && !decoder.overstruck) {
            const std::ptrdiff_t run = ascii_run(p, end);
            if (run >= direct_run) {
                // The run's first byte may take the place of the cell
                // before; its last may still be changed by what follows.
                take_byte(decoder, *p, take);
                give(decoder, take, false);
                const auto middle = static_cast<std::size_t>(run - 2);
                const std::size_t held = reachable_tail(p + 1, middle);
                decoder.mark_of_given = Overstrike::none;
                take(p + 1, middle - held);
                hold_ascii(decoder, p + 1 + (middle - held), held);
                p += run - 1;
            } else if (const std::ptrdiff_t taken = take_plain_blocks(decoder, p, end, take); taken > 0) {
                p += taken;
                continue;
            } else if (const std::ptrdiff_t characters = take_short_characters(decoder, p, end); characters > 0) {
                p += characters;
                continue;
            }
        }
        take_byte(decoder, *p++, take);
    }
    give(decoder, take, true);
}

// The table of byte pairs, 128 KiB, is filled only where stretches go a
// byte pair at a time: filling it takes longer than decoding a few hundred
// kilobytes the wider ways.
void fill_pair_cells_if_used() {
#if defined(PEL_SHUFFLED_BLOCKS)
    const bool pairs_used = !shuffles || widest_blocks < BlockInstructions::shuffles;
#else
    const bool pairs_used = true;
#endif
    if (pairs_used && !pair_cells_filled) {
        fill_pair_cells();
        pair_cells_filled = true;
    }
}

void fill_block_tables(const CellTable& table) {
    cell_table = &table;
#if defined(PEL_SHUFFLED_BLOCKS)
    fill_shuffle_tables();
#endif
    pair_cells_filled = false;
}

void limit_block_instructions(BlockInstructions widest) {
    widest_blocks = widest;
    if (cell_table != nullptr) {
        fill_pair_cells_if_used();
    }
}
