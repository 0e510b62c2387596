// The keys a pointer stands for, read off the cells of the screen.
#include "platform/pc/pointer_keys.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/pc/keystrokes.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_memory.h"

namespace {

// The names the screen gives keys, as the legend and the help panel spell
// them, matched without regard to capitals ("scroll up or down" names the
// keys that do it). F1 to F10 are read apart.
struct KeyName {
    std::string_view name;
    uint16_t key;
};
constexpr std::array<KeyName, 9> key_names = {{
    {"esc", pc_key::escape},
    {"home", pc_key::home},
    {"end", pc_key::end},
    {"pgup", pc_key::page_up},
    {"pgdn", pc_key::page_down},
    {"up", pc_key::up},
    {"down", pc_key::down},
    {"left", pc_key::left},
    {"right", pc_key::right},
}};

constexpr uint8_t single_vertical = 0xB3; // the frames of boxes
constexpr uint8_t double_vertical = 0xBA;

uint8_t character_at(int row, int column) { return low(video_cell(row, column)); }
uint8_t attribute_at(int row, int column) { return high(video_cell(row, column)); }

bool is_word_character(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Beyond the row's ends counts as blank.
bool is_blank(int row, int column) {
    return column < 0 || column >= screen_columns() || character_at(row, column) == ' ';
}

// The word the cell is part of, in small letters, and the column after it.
struct Word {
    std::string text;
    int end;
};
Word word_at(int row, int column) {
    int first = column;
    while (first > 0 && is_word_character(character_at(row, first - 1))) {
        --first;
    }
    Word word{"", first};
    for (; word.end < screen_columns() && is_word_character(character_at(row, word.end)); ++word.end) {
        const auto c = static_cast<char>(character_at(row, word.end));
        word.text += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return word;
}

std::optional<uint16_t> key_named(std::string_view name) {
    for (const KeyName& entry : key_names) {
        if (entry.name == name) {
            return entry.key;
        }
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' && name[1] != '0') {
        const int n = std::atoi(std::string(name.substr(1)).c_str());
        if (n >= 1 && n <= 10 && name.find_first_not_of("0123456789", 1) == std::string_view::npos) {
            return keystroke(static_cast<uint8_t>(scan_code::f1 + n - 1));
        }
    }
    return std::nullopt;
}

// The key of the word under the pointer, or of the item it belongs to: an
// item runs between gaps of two blanks, and the words after a key's name
// and a colon ("Esc: exit") stand for that key.
std::optional<uint16_t> key_of_item(int row, int column) {
    if (const auto key = key_named(word_at(row, column).text)) {
        return key;
    }
    if (is_blank(row, column) && (is_blank(row, column - 1) || is_blank(row, column + 1))) {
        return std::nullopt;
    }
    for (int at = column; at > 0 && !(is_blank(row, at) && is_blank(row, at - 1)); --at) {
        if (character_at(row, at) == ':') {
            return is_word_character(character_at(row, at - 1)) ? key_named(word_at(row, at - 1).text) : std::nullopt;
        }
    }
    return std::nullopt;
}

bool is_vertical_frame(int row, int column) {
    const uint8_t c = character_at(row, column);
    return c == single_vertical || c == double_vertical;
}

// The cell lies inside a box drawn over the page: between two vertical
// frame characters of one attribute that differs from the cells just outside
// them, with every cell between them on that attribute's background.
bool inside_box(int row, int column) {
    int left = column - 1;
    while (left >= 0 && !is_vertical_frame(row, left)) {
        --left;
    }
    int right = column + 1;
    while (right < screen_columns() && !is_vertical_frame(row, right)) {
        ++right;
    }
    if (left < 0 || right >= screen_columns()) {
        return false;
    }
    const uint8_t frame = attribute_at(row, left);
    if (attribute_at(row, right) != frame) {
        return false;
    }
    const bool outside_left = left > 0 && attribute_at(row, left - 1) != frame;
    const bool outside_right = right + 1 < screen_columns() && attribute_at(row, right + 1) != frame;
    if (!outside_left && !outside_right) {
        return false;
    }
    for (int c = left + 1; c < right; ++c) {
        if (attribute_at(row, c) >> 4 != frame >> 4) {
            return false;
        }
    }
    return true;
}

// The title row's field "Lines  21 to  41 of  124": from its label to the
// end of the row's text, with nothing but numbers, "to" and "of" after the
// label.
bool in_range_field(int column) {
    const int columns = screen_columns();
    std::string row;
    for (int c = 0; c < columns; ++c) {
        row += static_cast<char>(character_at(0, c));
    }
    const std::size_t label = row.rfind("Lines ");
    const std::size_t last = row.find_last_not_of(' ');
    if (label == std::string::npos || last == std::string::npos || last <= label + 5) {
        return false;
    }
    std::string_view rest = std::string_view(row).substr(label + 5, last + 1 - (label + 5));
    while (!rest.empty()) {
        const std::size_t word_start = rest.find_first_not_of(' ');
        const std::size_t word_end = rest.find(' ', word_start);
        const std::string_view word = rest.substr(word_start, word_end - word_start);
        if (word != "to" && word != "of" && word.find_first_not_of("0123456789") != std::string_view::npos) {
            return false;
        }
        rest = word_end == std::string_view::npos ? std::string_view{} : rest.substr(word_end);
    }
    return column >= static_cast<int>(label) && column <= static_cast<int>(last);
}

} // namespace

std::optional<uint16_t> key_for_click(int row, int column) {
    if (row < 0 || column < 0 || row >= screen_rows() || column >= screen_columns()) {
        return std::nullopt;
    }
    if (row == 0) {
        return in_range_field(column) ? std::optional<uint16_t>(pc_key::f5) : std::nullopt;
    }
    if (row == screen_rows() - 1 || inside_box(row, column)) {
        return key_of_item(row, column);
    }
    return std::nullopt;
}

std::vector<uint16_t> scroll_keys(int lines) {
    return std::vector<uint16_t>(static_cast<std::size_t>(std::abs(lines)), lines > 0 ? pc_key::down : pc_key::up);
}
