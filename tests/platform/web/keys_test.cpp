// The browser's keys as PC keystrokes, checked without a browser: the keys
// by name, with Shift and Ctrl; the keypad with Num Lock on and off; typed
// characters; and the keys that stay the browser's.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/web/keys.h"

namespace {

constexpr int shift = browser_modifier::shift;
constexpr int ctrl = browser_modifier::ctrl;
constexpr int alt = browser_modifier::alt;

struct KeyCase {
    std::string_view key;
    std::string_view code;
    char32_t character;
    int modifiers;
    std::optional<uint16_t> keystroke;
};

TEST(WebKeys, BrowserKeysAsPcKeystrokes) {
    const std::vector<KeyCase> cases = {
        {"Escape", "Escape", 0, 0, 0x011B},
        {"Enter", "Enter", 0, 0, 0x1C0D},
        {"Enter", "NumpadEnter", 0, 0, 0x1C0D},
        {"Backspace", "Backspace", 0, 0, 0x0E08},
        {"Tab", "Tab", 0, 0, 0x0F09},
        {"Tab", "Tab", 0, shift, 0x0F00},
        {"F1", "F1", 0, 0, 0x3B00},
        {"F5", "F5", 0, 0, 0x3F00},
        {"F10", "F10", 0, 0, 0x4400},
        {"F1", "F1", 0, shift, 0x5400},
        {"F10", "F10", 0, ctrl, 0x6700},
        {"ArrowUp", "ArrowUp", 0, 0, 0x4800},
        {"ArrowUp", "ArrowUp", 0, shift, 0x4800},
        {"ArrowDown", "ArrowDown", 0, 0, 0x5000},
        {"ArrowLeft", "ArrowLeft", 0, 0, 0x4B00},
        {"ArrowRight", "ArrowRight", 0, ctrl, 0x7400},
        {"Home", "Home", 0, 0, 0x4700},
        {"End", "End", 0, 0, 0x4F00},
        {"PageUp", "PageUp", 0, 0, 0x4900},
        {"PageDown", "PageDown", 0, 0, 0x5100},
        {"PageDown", "PageDown", 0, ctrl, 0x7600},
        {"Insert", "Insert", 0, 0, 0x5200},
        {"Delete", "Delete", 0, 0, 0x5300},
        // The keypad: with Num Lock on its digit and its cursor key's scan
        // code, with Num Lock off the cursor key alone.
        {"8", "Numpad8", '8', 0, 0x4838},
        {"3", "Numpad3", '3', 0, 0x5133},
        {"5", "Numpad5", '5', 0, 0x4C35},
        {".", "NumpadDecimal", '.', 0, 0x532E},
        {"+", "NumpadAdd", '+', 0, 0x4E2B},
        {"/", "NumpadDivide", '/', 0, 0x352F},
        {"ArrowUp", "Numpad8", 0, 0, 0x4800},
        {"Clear", "Numpad5", 0, 0, 0x4C00},
        // Typed characters, the digits of the main block among them.
        {"a", "KeyA", 'a', 0, 0x1E61},
        {"A", "KeyA", 'A', shift, 0x1E41},
        {"8", "Digit8", '8', 0, 0x0938},
        {" ", "Space", ' ', 0, 0x3920},
        {"é", "KeyE", U'é', 0, 0x0082},
        // Ctrl and a letter: its control character; Ctrl-Z ends a typed line.
        {"z", "KeyZ", 'z', ctrl, 0x2C1A},
        {"D", "KeyD", 'D', ctrl, 0x2004},
        // The browser's own.
        {"F11", "F11", 0, 0, std::nullopt},
        {"F12", "F12", 0, 0, std::nullopt},
        {"F1", "F1", 0, alt, std::nullopt},
        {"f", "KeyF", 'f', alt, std::nullopt},
        {"I", "KeyI", 'I', ctrl | shift, std::nullopt},
        {"+", "Equal", '+', ctrl, std::nullopt},
        {"Enter", "Enter", 0, ctrl, std::nullopt},
        {"Shift", "ShiftLeft", 0, shift, std::nullopt},
        {"Dead", "Quote", 0, 0, std::nullopt},
        {"F0", "F0", 0, 0, std::nullopt},
        {"F01", "F01", 0, 0, std::nullopt},
        {"Fn", "Fn", 0, 0, std::nullopt},
        {"\u4E00", "", U'\u4E00', 0, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(pc_key_for_browser_key(c.key, c.code, c.character, c.modifiers, *find_code_page(437)), c.keystroke)
            << c.key << " " << c.code << " modifiers " << c.modifiers;
    }
}

TEST(WebKeys, NameBytesAreTypedAsTheirKeys) {
    EXPECT_EQ(pc_key_for_typed_byte('d'), 0x2064);
    EXPECT_EQ(pc_key_for_typed_byte('.'), 0x342E);
    // A byte of a UTF-8 name is typed as itself, not as the glyph it shows.
    EXPECT_EQ(pc_key_for_typed_byte(0xC3), 0x00C3);
}

} // namespace
