// The UTF-8 decoder. Runs of ASCII go to the sink straight from the bytes
// given; stretches of ASCII and two-byte characters (most European and
// Cyrillic text) are checked sixteen bytes at a time and decoded without
// a branch a character; everything else goes through the rules one byte
// at a time. A character's cell is looked up in the code page's table of
// U+0000 to U+FFFF.
#include "document/utf8_decoder.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/pc/code_page_cells.h"

namespace {

constexpr uint8_t backspace = 8;
constexpr uint8_t first_shown = 32;
constexpr uint8_t delete_byte = 127;
constexpr std::ptrdiff_t block_size = 16;
constexpr std::ptrdiff_t group_size = 4 * block_size;
// A run of ASCII at least this long goes to the sink straight from the
// bytes; a shorter one is decoded with the characters around it.
constexpr std::ptrdiff_t direct_run = 32;

CellTable cell_table;

// The cell of each pair of bytes (the first in the low byte when read as
// a little-endian number) as the start of a character, for the blocks of
// ASCII and two-byte characters: ASCII the byte itself, a first byte of
// two with a continuation byte the character's cell, a continuation byte
// any cell, since it is written over; none for the rest, and for
// backspace, which such a block cannot hold. The cell is in the low byte;
// `pair_lacks_cell` is set with it where there is none.
std::array<uint16_t, 0x10000> pair_cells;
constexpr uint16_t pair_lacks_cell = 0x100;

void fill_pair_cells() {
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            uint8_t cell = no_cell;
            if (first < 0x80) {
                cell = first == backspace ? no_cell : static_cast<uint8_t>(first);
            } else if (first <= 0xBF) {
                cell = first_shown;
            } else if (first >= 0xC2 && first <= 0xDF && second >= 0x80 && second <= 0xBF) {
                cell = cell_table.cells[(first & 0x1Fu) << 6 | (second & 0x3Fu)];
            }
            pair_cells[second << 8 | first] = cell == no_cell ? pair_lacks_cell : cell;
        }
    }
}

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

uint8_t cell_of(char32_t character) {
    return character < cell_table.cells.size() ? cell_table.cells[character]
                                               : code_page_cell(*cell_table.code_page, character);
}

// The cells gathered go to the sink: all of them, or all but the last
// while it may still change.
void give(Utf8Decoder& d, const CellSink& take, bool keep_last) {
    const std::size_t kept = keep_last && d.last_is_cell ? 1 : 0;
    const std::size_t given = d.cell_count - kept;
    if (given > 0) {
        take(d.cells.data(), given);
        d.cells[0] = d.cells[given];
        d.cell_count = kept;
    }
    if (kept == 0) {
        d.last_is_cell = false;
        d.last_character = 0;
        d.overstruck = false;
    }
}

void append(Utf8Decoder& d, uint8_t cell, const CellSink& take) {
    if (d.cell_count == d.cells.size()) {
        give(d, take, true);
    }
    d.cells[d.cell_count++] = cell;
}

// A cell, in place of the one before when a backspace overstruck it.
void put_cell(Utf8Decoder& d, uint8_t cell, char32_t character, const CellSink& take) {
    if (d.overstruck) {
        d.cells[d.cell_count - 1] = cell;
    } else {
        append(d, cell, take);
    }
    d.last_is_cell = true;
    d.last_character = character;
    d.overstruck = false;
}

// A control byte, which goes to the line assembly's rules.
void put_control(Utf8Decoder& d, uint8_t b, const CellSink& take) {
    append(d, b, take);
    d.last_is_cell = false;
    d.last_character = 0;
    d.overstruck = false;
}

void take_ascii(Utf8Decoder& d, uint8_t b, const CellSink& take) {
    if (b == backspace && d.last_is_cell) {
        d.overstruck = true;
    } else if (b >= first_shown && b != delete_byte) {
        put_cell(d, b, b, take);
    } else {
        put_control(d, b, take);
    }
}

// A decoded character from 80h up. One without a cell may make one letter
// with the letter before; otherwise it vanishes.
void take_character(Utf8Decoder& d, char32_t character, const CellSink& take) {
    const uint8_t cell = cell_of(character);
    if (cell != no_cell) {
        put_cell(d, cell, character, take);
        return;
    }
    if (d.last_character == 0 || d.overstruck) {
        return;
    }
    const char32_t composed = composed_letter(d.last_character, character);
    const uint8_t composed_cell = composed == 0 ? no_cell : cell_of(composed);
    if (composed_cell != no_cell && composed_cell != unknown_cell) {
        d.cells[d.cell_count - 1] = composed_cell;
        d.last_character = composed;
    }
}

// The bytes a character has, by its first byte; 0 for a byte no character
// starts with: a continuation byte, C0h and C1h (overlong), F5h up.
int sequence_length(uint8_t first) {
    if (first >= 0xC2 && first <= 0xDF) {
        return 2;
    }
    if (first >= 0xE0 && first <= 0xEF) {
        return 3;
    }
    if (first >= 0xF0 && first <= 0xF4) {
        return 4;
    }
    return 0;
}

// Whether `b` may come next in the sequence so far. The second byte's
// range shuts out overlong forms, surrogates and characters past 10FFFFh.
bool continues(const Utf8Decoder& d, uint8_t b) {
    if (d.sequence_length == 1) {
        switch (d.sequence[0]) {
        case 0xE0: return b >= 0xA0 && b <= 0xBF;
        case 0xED: return b >= 0x80 && b <= 0x9F;
        case 0xF0: return b >= 0x90 && b <= 0xBF;
        case 0xF4: return b >= 0x80 && b <= 0x8F;
        default: break;
        }
    }
    return b >= 0x80 && b <= 0xBF;
}

char32_t assembled(const Utf8Decoder& d) {
    const int n = d.sequence_length;
    char32_t character = d.sequence[0] & (0x7Fu >> n);
    for (int i = 1; i < n; ++i) {
        character = character << 6 | (d.sequence[static_cast<std::size_t>(i)] & 0x3Fu);
    }
    return character;
}

// The bytes of a sequence that was cut short, each the code page's own.
void take_cut_sequence(Utf8Decoder& d, const CellSink& take) {
    for (int i = 0; i < d.sequence_length; ++i) {
        put_cell(d, d.sequence[static_cast<std::size_t>(i)], 0, take);
    }
    d.sequence_length = 0;
}

void take_byte(Utf8Decoder& d, uint8_t b, const CellSink& take) {
    if (d.sequence_length > 0) {
        if (continues(d, b)) {
            d.sequence[static_cast<std::size_t>(d.sequence_length++)] = b;
            if (d.sequence_length == d.sequence_needs) {
                const char32_t character = assembled(d);
                d.sequence_length = 0;
                take_character(d, character, take);
            }
            return;
        }
        take_cut_sequence(d, take);
    }
    if (b < 0x80) {
        take_ascii(d, b, take);
    } else if (const int needs = sequence_length(b); needs == 0) {
        put_cell(d, b, 0, take);
    } else {
        d.sequence[0] = b;
        d.sequence_length = 1;
        d.sequence_needs = needs;
    }
}

// Blocks of ASCII and two-byte characters that all have cells, from `p`
// on: how many bytes were taken. Each of a block's sixteen bytes writes the
// cell of the two bytes from it, and only a character's first byte moves
// on to the next; a block whose last byte starts a character takes its
// second too.
std::ptrdiff_t take_plain_blocks(Utf8Decoder& d, const uint8_t* p, const uint8_t* end, const CellSink& take) {
    const uint8_t* const start = p;
    const uint8_t* last_start = nullptr; // the last character the blocks took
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
    if (last_start != nullptr) {
        const char32_t last = *last_start >= 0x80 ? (*last_start & 0x1Fu) << 6 | (last_start[1] & 0x3Fu) : *last_start;
        d.last_is_cell = last >= first_shown && last != delete_byte;
        d.last_character = d.last_is_cell ? last : 0;
    }
    return p - start;
}

} // namespace

void prepare_decoding(const CodePage& code_page) {
    if (cell_table.code_page != &code_page) {
        fill_cell_table(cell_table, code_page);
        fill_pair_cells();
    }
}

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
                take(p + 1, static_cast<std::size_t>(run - 2));
                p += run - 1;
            } else if (const std::ptrdiff_t taken = take_plain_blocks(decoder, p, end, take); taken > 0) {
                p += taken;
                continue;
            }
        }
        take_byte(decoder, *p++, take);
    }
    give(decoder, take, true);
}

void finish_utf8(Utf8Decoder& decoder, const CellSink& take) {
    take_cut_sequence(decoder, take);
    give(decoder, take, false);
}

std::string utf8_to_code_page(std::string_view text, const CodePage& code_page) {
    prepare_decoding(code_page);
    std::string cells;
    const CellSink collect = [&cells](const uint8_t* some, std::size_t count) {
        cells.append(reinterpret_cast<const char*>(some), count);
    };
    Utf8Decoder decoder;
    decode_utf8(decoder, reinterpret_cast<const uint8_t*>(text.data()), text.size(), collect);
    finish_utf8(decoder, collect);
    return cells;
}
