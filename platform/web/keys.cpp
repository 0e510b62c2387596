// The browser's key names and the PC's keys, and the keypad, which with
// Num Lock on gives its digit along with the scan code of its cursor key,
// as a PC keypad does, so that it moves the view and still types digits
// into a prompt.
#include "platform/web/keys.h"

#include <array>

#include "platform/pc/keystrokes.h"
#include "platform/pc/typed_characters.h"

namespace {

// A named key: the keystroke it gives alone or with Shift, and with Ctrl
// (0 where the PC has none, so that the browser keeps it).
struct NamedKey {
    std::string_view name;
    uint16_t plain;
    uint16_t with_ctrl;
};
constexpr std::array<NamedKey, 15> named_keys = {{
    {"Escape", pc_key::escape, 0},
    {"Enter", pc_key::enter, 0},
    {"Backspace", pc_key::backspace, 0},
    {"Tab", pc_key::tab, 0},
    {"Home", pc_key::home, keystroke(scan_code::ctrl_home)},
    {"ArrowUp", pc_key::up, keystroke(scan_code::ctrl_up)},
    {"PageUp", pc_key::page_up, keystroke(scan_code::ctrl_page_up)},
    {"ArrowLeft", pc_key::left, keystroke(scan_code::ctrl_left)},
    {"Clear", pc_key::centre, 0}, // keypad 5 with Num Lock off
    {"ArrowRight", pc_key::right, keystroke(scan_code::ctrl_right)},
    {"End", pc_key::end, keystroke(scan_code::ctrl_end)},
    {"ArrowDown", pc_key::down, keystroke(scan_code::ctrl_down)},
    {"PageDown", pc_key::page_down, keystroke(scan_code::ctrl_page_down)},
    {"Insert", pc_key::insert, 0},
    {"Delete", pc_key::erase, 0},
}};

// The keypad's keys with Num Lock on, by their place.
struct KeypadKey {
    std::string_view code;
    uint8_t scan;
    char character;
};
constexpr std::array<KeypadKey, 15> keypad_keys = {{
    {"Numpad7", scan_code::home, '7'},
    {"Numpad8", scan_code::up, '8'},
    {"Numpad9", scan_code::page_up, '9'},
    {"Numpad4", scan_code::left, '4'},
    {"Numpad5", scan_code::centre, '5'},
    {"Numpad6", scan_code::right, '6'},
    {"Numpad1", scan_code::end, '1'},
    {"Numpad2", scan_code::down, '2'},
    {"Numpad3", scan_code::page_down, '3'},
    {"Numpad0", scan_code::insert, '0'},
    {"NumpadDecimal", scan_code::erase, '.'},
    {"NumpadAdd", scan_code::keypad_plus, '+'},
    {"NumpadSubtract", scan_code::keypad_minus, '-'},
    {"NumpadMultiply", scan_code::keypad_star, '*'},
    {"NumpadDivide", scan_code::keypad_slash, '/'},
}};

// F1 to F10, alone or with Shift or Ctrl. F11 and F12 stay the browser's
// (full screen, its developer tools).
std::optional<uint16_t> function_key(std::string_view key, int modifiers) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') {
        return std::nullopt;
    }
    int n = 0;
    for (const char c : key.substr(1)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > 10 || key[1] == '0') {
        return std::nullopt;
    }
    const uint8_t f1 = (modifiers & browser_modifier::ctrl)    ? scan_code::ctrl_f1
                       : (modifiers & browser_modifier::shift) ? scan_code::shift_f1
                                                               : scan_code::f1;
    return keystroke(static_cast<uint8_t>(f1 + n - 1));
}

} // namespace

std::optional<uint16_t> pc_key_for_browser_key(std::string_view key, std::string_view code, char32_t character,
                                               int modifiers, const CodePage& code_page) {
    const bool ctrl = (modifiers & browser_modifier::ctrl) != 0;
    const bool shift = (modifiers & browser_modifier::shift) != 0;
    if ((modifiers & browser_modifier::alt) != 0 || (ctrl && shift)) {
        return std::nullopt;
    }
    if (const auto function = function_key(key, modifiers)) {
        return function;
    }
    for (const NamedKey& named : named_keys) {
        if (named.name == key) {
            if (shift && key == "Tab") {
                return pc_key::back_tab;
            }
            const uint16_t keystroke = ctrl ? named.with_ctrl : named.plain;
            return keystroke != 0 ? std::optional<uint16_t>(keystroke) : std::nullopt;
        }
    }
    if (character == 0) {
        return std::nullopt;
    }
    if (!ctrl) {
        for (const KeypadKey& keypad : keypad_keys) {
            if (keypad.code == code && keypad.character == static_cast<char>(character)) {
                return keystroke(keypad.scan, static_cast<uint8_t>(keypad.character));
            }
        }
        return pc_key_for_character(character, code_page);
    }
    // Ctrl and a letter types its control character.
    const char32_t letter = character | 0x20;
    if (letter >= 'a' && letter <= 'z') {
        return pc_key_for_character(letter - 'a' + 1, code_page);
    }
    return std::nullopt;
}

uint16_t pc_key_for_typed_byte(uint8_t byte) {
    if (byte < 0x80) { // ASCII types the same in every code page
        if (const auto key = pc_key_for_character(byte, *find_code_page(default_code_page))) {
            return *key;
        }
    }
    return keystroke(0, byte);
}
