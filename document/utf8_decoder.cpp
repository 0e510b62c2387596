// The UTF-8 decoder. Runs of ASCII go to the sink straight from the bytes
// given, found sixteen bytes at a time; every other character is decoded
// one by one, its cell looked up in the code page's table of U+0000 to
// U+FFFF.
#include "document/utf8_decoder.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/pc/code_page_cells.h"

namespace {

constexpr uint8_t backspace = 8;
constexpr uint8_t first_shown = 32;
constexpr uint8_t delete_byte = 127;
constexpr std::ptrdiff_t block_size = 16;
// A run of ASCII at least this long goes to the sink straight from the
// bytes; a shorter one is copied with the cells around it.
constexpr std::ptrdiff_t direct_run = 32;

CellTable cell_table;

#if defined(__SSE2__)

// The bytes among the sixteen at `p` that end a run of ASCII: those from
// 80h up and backspaces, one bit a byte.
uint32_t run_ends(const uint8_t* p) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i backspaces = _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(backspace)));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(block, backspaces)));
}

#else

uint32_t run_ends(const uint8_t* p) {
    uint32_t bits = 0;
    for (int i = 0; i < block_size; ++i) {
        bits |= static_cast<uint32_t>(p[i] >= 0x80 || p[i] == backspace) << i;
    }
    return bits;
}

#endif

// How many bytes from `p` on are ASCII but backspace.
std::ptrdiff_t ascii_run(const uint8_t* p, const uint8_t* end) {
    const uint8_t* q = p;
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

void put(Utf8Decoder& d, uint8_t cell, const CellSink& take) {
    d.cells[d.cell_count++] = cell;
    if (d.cell_count == d.cells.size()) {
        take(d.cells.data(), d.cell_count);
        d.cell_count = 0;
    }
}

void flush(Utf8Decoder& d, const CellSink& take) {
    if (d.cell_count > 0) {
        take(d.cells.data(), d.cell_count);
        d.cell_count = 0;
    }
}

// The held cell goes out, unless a backspace has it overwritten by `next`.
void let_go(Utf8Decoder& d, bool next_is_cell, const CellSink& take) {
    if (d.held_cell >= 0 && !(d.overstruck && next_is_cell)) {
        put(d, static_cast<uint8_t>(d.held_cell), take);
    }
    d.held_cell = -1;
    d.held_character = 0;
    d.overstruck = false;
}

void hold(Utf8Decoder& d, uint8_t cell, char32_t character, const CellSink& take) {
    let_go(d, true, take);
    d.held_cell = cell;
    d.held_character = character;
}

// A byte below 80h: a shown one is a cell, a backspace overstrikes the cell
// before it, any other control byte goes to the line assembly's rules.
void take_ascii(Utf8Decoder& d, uint8_t b, const CellSink& take) {
    if (b == backspace && d.held_cell >= 0) {
        d.overstruck = true;
    } else if (b >= first_shown && b != delete_byte) {
        hold(d, b, b, take);
    } else {
        let_go(d, false, take);
        put(d, b, take);
    }
}

uint8_t cell_of(char32_t character) {
    return character < cell_table.cells.size() ? cell_table.cells[character]
                                               : code_page_cell(*cell_table.code_page, character);
}

// A decoded character from 80h up. One without a cell may make one letter
// with the letter held; otherwise it vanishes.
void take_character(Utf8Decoder& d, char32_t character, const CellSink& take) {
    const uint8_t cell = cell_of(character);
    if (cell != no_cell) {
        hold(d, cell, character, take);
        return;
    }
    if (d.held_character == 0) {
        return;
    }
    const char32_t composed = composed_letter(d.held_character, character);
    const uint8_t composed_cell = composed == 0 ? no_cell : cell_of(composed);
    if (composed_cell != no_cell && composed_cell != unknown_cell) {
        d.held_cell = composed_cell;
        d.held_character = composed;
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
        hold(d, d.sequence[static_cast<std::size_t>(i)], 0, take);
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
        hold(d, b, 0, take);
    } else {
        d.sequence[0] = b;
        d.sequence_length = 1;
        d.sequence_needs = needs;
    }
}

} // namespace

void prepare_decoding(const CodePage& code_page) {
    if (cell_table.code_page != &code_page) {
        fill_cell_table(cell_table, code_page);
    }
}

void decode_utf8(Utf8Decoder& decoder, const uint8_t* bytes, std::size_t count, const CellSink& take) {
    const uint8_t* p = bytes;
    const uint8_t* const end = bytes + count;
    while (p != end) {
        const std::ptrdiff_t run = decoder.sequence_length == 0 ? ascii_run(p, end) : 0;
        if (run >= direct_run) {
            // The held cell and the run's first byte settle what goes out
            // before the run; its last byte is held in turn.
            take_byte(decoder, *p, take);
            let_go(decoder, false, take);
            flush(decoder, take);
            take(p + 1, static_cast<std::size_t>(run - 2));
            p += run - 1;
        }
        take_byte(decoder, *p++, take);
    }
    flush(decoder, take);
}

void finish_utf8(Utf8Decoder& decoder, const CellSink& take) {
    take_cut_sequence(decoder, take);
    let_go(decoder, false, take);
    flush(decoder, take);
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
