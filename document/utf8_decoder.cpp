// The UTF-8 decoder's rules, one byte at a time: the bytes of a character
// and of one cut short, overstrikes, combining marks and the cell held
// back while it may still change; and the decoder's ways in, but for
// `decode_utf8` itself, which goes through the bytes a block at a time
// (document/utf8_blocks.cpp) and leaves to these rules what its blocks do
// not take. A character's cell is looked up in the code page's table of
// U+0000 to U+FFFF, from which the blocks' tables are filled.
#include "document/utf8_decoder.h"

#include <algorithm>

#include "document/utf8_blocks.h"
#include "platform/pc/code_page_cells.h"

namespace {

CellTable cell_table;

// A character of a block not filled yet shows as no cell, which the
// blocks leave to these rules: its block is filled as it is first looked
// up here.
uint8_t cell_of(char32_t character) {
    if (character >= cell_table.cells.size()) {
        return code_page_cell(*cell_table.code_page, character);
    }
    if (cell_table.cells[character] == no_cell && !cell_table.filled[character / cell_block_size]) {
        fill_cell_block(cell_table, character);
    }
    return cell_table.cells[character];
}

void append(Utf8Decoder& d, uint8_t cell, const CellSink& take) {
    if (d.cell_count == d.cells.size()) {
        give(d, take, true);
    }
    d.cells[d.cell_count++] = cell;
}

bool shown_cell(uint8_t cell) { return cell >= first_shown && cell != delete_byte; }

Overstrike mark_at(const Utf8Decoder& d, std::size_t i) { return i < d.marks_until ? d.marks[i] : Overstrike::none; }

void set_mark(Utf8Decoder& d, std::size_t i, Overstrike mark) {
    for (; d.marks_until <= i; ++d.marks_until) {
        d.marks[d.marks_until] = Overstrike::none;
    }
    d.marks[i] = mark;
}

constexpr uint8_t underscore = '_';

// `cell` written over the cell at place i: an underscore underlines
// rather than replaces, the same character makes it bold (or keeps it
// underlined), another replaces it.
void overstrike(Utf8Decoder& d, std::size_t i, uint8_t cell) {
    const uint8_t under = d.cells[i];
    Overstrike mark = Overstrike::none;
    if (under == cell) {
        mark = mark_at(d, i) == Overstrike::underline ? Overstrike::underline : Overstrike::bold;
    } else if (under == underscore || cell == underscore) {
        mark = Overstrike::underline;
        d.cells[i] = under == underscore ? cell : under;
    } else {
        d.cells[i] = cell;
    }
    set_mark(d, i, mark);
}

// A cell, in the place a backspace went back to, or after the others.
void put_cell(Utf8Decoder& d, uint8_t cell, char32_t character, const CellSink& take) {
    if (d.overstruck) {
        overstrike(d, d.overstrike_at, cell);
        d.overstruck = ++d.overstrike_at < d.cell_count;
    } else {
        append(d, cell, take);
    }
    d.last_is_cell = true;
    d.last_character = character;
}

// A backspace after a cell: back one place, as long as the place before
// is a cell and within reach.
void back_one(Utf8Decoder& d) {
    if (!d.overstruck) {
        d.overstruck = true;
        d.overstrike_at = d.cell_count - 1;
    } else if (d.overstrike_at > 0 && d.cell_count - d.overstrike_at < backspace_reach &&
               shown_cell(d.cells[d.overstrike_at - 1])) {
        --d.overstrike_at;
    }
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
        back_one(d);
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

} // namespace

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

std::size_t reachable_tail(const uint8_t* bytes, std::size_t count) {
    std::size_t reach = 0;
    while (reach < count && reach < backspace_reach && shown_cell(bytes[count - 1 - reach])) {
        ++reach;
    }
    return reach;
}

void hold_ascii(Utf8Decoder& d, const uint8_t* bytes, std::size_t count) {
    std::copy(bytes, bytes + count, d.cells.data() + d.cell_count);
    d.cell_count += count;
}

namespace {

// The `given` cells at the start go to the sink, each run of them that
// overstriking made alike at a time.
void give_marked(Utf8Decoder& d, const CellSink& take, std::size_t given) {
    for (std::size_t start = 0; start < given;) {
        const Overstrike mark = mark_at(d, start);
        std::size_t stop = start + 1;
        while (stop < given && mark_at(d, stop) == mark) {
            ++stop;
        }
        d.mark_of_given = mark;
        take(d.cells.data() + start, stop - start);
        start = stop;
    }
}

} // namespace

void give(Utf8Decoder& d, const CellSink& take, bool keep_last) {
    const std::size_t kept = keep_last ? reachable_tail(d.cells.data(), d.cell_count) : 0;
    const std::size_t given = d.cell_count - kept;
    if (given > 0) {
        if (d.marks_until == 0) {
            d.mark_of_given = Overstrike::none;
            take(d.cells.data(), given);
        } else {
            give_marked(d, take, given);
        }
        std::copy(d.cells.data() + given, d.cells.data() + d.cell_count, d.cells.data());
        std::copy(d.marks.data() + std::min(given, d.marks_until), d.marks.data() + d.marks_until, d.marks.data());
        d.marks_until -= std::min(given, d.marks_until);
        d.overstrike_at -= std::min(given, d.overstrike_at);
        d.cell_count = kept;
    }
    if (kept == 0) {
        d.last_is_cell = false;
        d.last_character = 0;
        d.overstruck = false;
    }
}

void prepare_decoding(const CodePage& code_page) {
    if (cell_table.code_page != &code_page) {
        // The blocks' own tables are made from the characters of the first
        // block (U+0080 to U+07FF, those of two bytes).
        start_cell_table(cell_table, code_page);
        fill_cell_block(cell_table, 0);
        fill_block_tables(cell_table);
    }
    fill_pair_cells_if_used();
}

const CellTable& decoding_cells() {
    for (char32_t c = 0; c < cell_table.cells.size(); c += cell_block_size) {
        if (!cell_table.filled[c / cell_block_size]) {
            fill_cell_block(cell_table, c);
        }
    }
    return cell_table;
}

void give_held_cells(Utf8Decoder& decoder, const CellSink& take) { give(decoder, take, false); }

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
