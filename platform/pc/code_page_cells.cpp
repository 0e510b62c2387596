// The cells of characters in a code page, from its characters read
// backwards and the generated folds, ranges and compositions.
#include "platform/pc/code_page_cells.h"

#include <algorithm>
#include <optional>
#include <span>

#include "platform/pc/unicode_tables.h"

namespace {

// Turns Unicode characters into code page bytes by two routes that have to agree: a lookup of one
// character, which stops at the first rule that answers, and a block filler, which lets later
// rules overwrite earlier ones. A table must be started for its code page before a block is
// filled, because the filler takes the code page from the table. The binary searches rely on the
// generated tables being sorted by character.
constexpr char32_t first_non_ascii = 0x80;

std::optional<uint8_t> own_byte(const CodePage& code_page, char32_t character) {
    if (character < first_non_ascii) {
        return static_cast<uint8_t>(character);
    }
    // The search gives the first entry not below the character, which may be a larger one or the
    // end, hence the test for equality after it.
    const auto found =
        std::lower_bound(code_page.bytes.begin(), code_page.bytes.end(), character,
                         [](const CharacterByte& entry, char32_t wanted) { return entry.character < wanted; });
    if (found == code_page.bytes.end() || found->character != character) {
        return std::nullopt;
    }
    return found->byte;
}

bool takes_no_cell(char32_t character) {
    const std::span<const CharacterRange> ranges = characters_without_cell();
    const auto after =
        std::upper_bound(ranges.begin(), ranges.end(), character,
                         [](char32_t wanted, const CharacterRange& range) { return wanted < range.first; });
    // Only the last range that starts at or before the character can hold it, provided the ranges
    // are sorted and do not overlap. When even the first starts later there is no range to step
    // back to.
    return after != ranges.begin() && character <= std::prev(after)->last;
}

const Fold* fold_of(char32_t character) {
    const std::span<const Fold> all = folds();
    const auto found = std::lower_bound(all.begin(), all.end(), character,
                                        [](const Fold& fold, char32_t wanted) { return fold.character < wanted; });
    return found == all.end() || found->character != character ? nullptr : &*found;
}

// The first of the fold's characters the code page has, as its byte.
uint8_t nearest_cell(const CodePage& code_page, const Fold& fold) {
    for (const char32_t nearest : fold.nearest) {
        // A zero ends a list shorter than the array; without this stop it would match as ASCII and
        // give byte 0.
        if (nearest == 0) {
            break;
        }
        if (const std::optional<uint8_t> byte = own_byte(code_page, nearest)) {
            return *byte;
        }
    }
    return unknown_cell;
}

} // namespace

uint8_t code_page_cell(const CodePage& code_page, char32_t character) {
    if (const std::optional<uint8_t> byte = own_byte(code_page, character)) {
        return *byte;
    }
    if (takes_no_cell(character)) {
        return no_cell;
    }
    const Fold* fold = fold_of(character);
    return fold == nullptr ? unknown_cell : nearest_cell(code_page, *fold);
}

char32_t composed_letter(char32_t letter, char32_t mark) {
    const std::span<const Composition> all = compositions();
    // Pairs compare by letter and then by mark, so the table must be sorted in that order.
    const auto found = std::lower_bound(all.begin(), all.end(), std::pair{letter, mark},
                                        [](const Composition& entry, std::pair<char32_t, char32_t> wanted) {
                                            return std::pair{entry.letter, entry.mark} < wanted;
                                        });
    return found == all.end() || found->letter != letter || found->mark != mark ? 0 : found->composed;
}

void start_cell_table(CellTable& table, const CodePage& code_page) {
    table.code_page = &code_page;
    for (std::size_t block = 0; block < table.filled.size(); ++block) {
        // Blocks not filled already hold `no_cell`, so after a single block was used only 4096
        // cells are wiped, not 65536.
        if (table.filled[block]) {
            std::fill_n(table.cells.begin() + static_cast<std::ptrdiff_t>(block * cell_block_size), cell_block_size,
                        no_cell);
            table.filled[block] = false;
        }
    }
}

// The same rules a block at a time: unknown everywhere, then the ranges
// without a cell, the folds, ASCII and the code page's own bytes, each over
// the one before.
void fill_cell_block(CellTable& table, char32_t character) {
    // U+2014 falls in block 2, which runs from 2000h up to but not including 3000h. The character
    // must be below 10000h, or the index leaves both arrays.
    const std::size_t block = character / cell_block_size;
    const char32_t from = static_cast<char32_t>(block * cell_block_size);
    const char32_t to = from + cell_block_size;
    std::fill_n(table.cells.begin() + from, cell_block_size, unknown_cell);
    for (const CharacterRange& range : characters_without_cell()) {
        // Ranges may cross a block's edge, so each is clipped: one from 1FF0h to 200Fh fills only
        // 2000h to 200Fh in block 2.
        for (char32_t c = std::max(range.first, from); c <= range.last && c < to; ++c) {
            table.cells[c] = no_cell;
        }
    }
    const std::span<const Fold> all = folds();
    // A fold overwrites a range here, while the single lookup tries the ranges first, so the
    // generated tables have to keep the two apart.
    for (auto fold = std::lower_bound(all.begin(), all.end(), from,
                                      [](const Fold&f, char32_t wanted) { return f.character < wanted; });
         fold != all.end() && fold->character < to; ++fold) {
        table.cells[fold->character] = nearest_cell(*table.code_page, *fold);
    }
    // Runs only for block 0; any later block starts above 80h.
    for (char32_t c = from; c < std::min(first_non_ascii, to); ++c) {
        table.cells[c] = static_cast<uint8_t>(c);
    }
    for (const CharacterByte& entry : table.code_page->bytes) {
        if (entry.character >= from && entry.character < to) {
            table.cells[entry.character] = entry.byte;
        }
    }
    table.filled[block] = true;
}

void fill_cell_table(CellTable& table, const CodePage& code_page) {
    start_cell_table(table, code_page);
    for (char32_t c = 0; c < table.cells.size(); c += cell_block_size) {
        fill_cell_block(table, c);
    }
}
