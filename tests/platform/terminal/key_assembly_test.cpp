// Keystrokes put together from the terminal library's items: UTF-8
// characters in their shortest form only, Esc alone and with what came
// with it, named keys, and resizes, each case a list of items.
#include <curses.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/pc/keystrokes.h"
#include "platform/terminal/key_assembly.h"

namespace {

constexpr int taught_code = KEY_MAX + 0x1000;
constexpr uint16_t resize = 0xFFFF; // stands for a resize in the expected lists

std::vector<uint16_t> assembled(std::vector<int> items, bool utf8 = true) {
    KeyAssembly assembly;
    assembly.utf8 = utf8;
    assembly.taught_keys[taught_code] = pc_key::f5;
    std::vector<KeyEvent> events;
    items.push_back(no_more_input);
    for (const int item : items) {
        assemble_key(assembly, *find_code_page(default_code_page), item, events);
    }
    EXPECT_EQ(assembly.missing, 0);
    EXPECT_FALSE(assembly.after_escape);
    std::vector<uint16_t> keys;
    keys.reserve(events.size());
    for (const KeyEvent& event : events) {
        keys.push_back(event.resized ? resize : event.keystroke);
    }
    return keys;
}

TEST(KeyAssembly, ItemsBecomeKeystrokes) {
    struct Case {
        const char* name;
        std::vector<int> items;
        std::vector<uint16_t> keys;
    };
    const uint16_t a = 0x1E61;
    const std::vector<Case> cases = {
        {"a letter", {'a'}, {a}},
        {"Esc alone", {0x1B}, {pc_key::escape}},
        {"Esc, nothing more, Esc", {0x1B, no_more_input, 0x1B}, {pc_key::escape, pc_key::escape}},
        {"Alt and a letter", {0x1B, 'a'}, {0x1E00}},
        {"Alt and Esc", {0x1B, 0x1B}, {0x0100}},
        {"Alt and a named key does nothing", {0x1B, KEY_UP, 'a'}, {a}},
        {"Esc, then the terminal resized", {0x1B, KEY_RESIZE}, {pc_key::escape, resize}},
        {"a named key", {KEY_DOWN}, {pc_key::down}},
        {"a taught key", {taught_code}, {pc_key::f5}},
        {"a code nobody knows", {KEY_MAX + 7}, {}},
        {"two bytes of UTF-8", {0xC3, 0xA9}, {0x0082}},
        {"three bytes of UTF-8", {0xE2, 0x96, 0x91}, {0x00B0}},
        {"four bytes of UTF-8 the PC cannot type", {0xF0, 0x9F, 0x98, 0x80}, {}},
        {"Alt and a character without a scan code", {0x1B, 0xC3, 0xA9}, {}},
        {"a byte that cannot continue is taken afresh", {0xC3, 'a'}, {a}},
        {"a named key breaks a character", {0xE2, 0x96, KEY_UP}, {pc_key::up}},
        {"an ESC breaks a character and is Esc", {0xC3, 0x1B}, {pc_key::escape}},
        {"a character cut off by a pause", {0xC3, no_more_input, 0xA9, 'a'}, {a}},
        {"Alt and a broken character", {0x1B, 0xC3, 'a'}, {a}},
        {"a continuation byte alone", {0x80, 0xBF, 'a'}, {a}},
        {"an overlong form of a letter", {0xC1, 0xA1, 'a'}, {a}},
        {"an overlong form of ESC", {0xE0, 0x80, 0x9B}, {}},
        {"an overlong form of four bytes", {0xF0, 0x8F, 0xBF, 0xBF}, {}},
        {"a surrogate", {0xED, 0xA0, 0x80}, {}},
        {"beyond the last character", {0xF4, 0x90, 0x80, 0x80}, {}},
        {"bytes that never begin a character", {0xF5, 0xFE, 0xFF, 'a'}, {a}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(assembled(c.items), c.keys) << c.name;
    }
}

TEST(KeyAssembly, WithoutUtf8EachByteIsOneCharacterOfTheLocale) {
    // The C locale has characters for the ASCII bytes alone.
    EXPECT_EQ(assembled({'a', 0xC3, 0xA9, 0x1B, 'a'}, false), (std::vector<uint16_t>{0x1E61, 0x1E00}));
}

} // namespace
