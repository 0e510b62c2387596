// Keystrokes known by their scan code alone, in the order they were typed.
#include <gtest/gtest.h>

#include <cstdint>

#include "console/console.h"
#include "platform/headless/headless.h"
#include "platform/pc/pc.h"
#include "tests/support/session.h"

namespace {

TEST(ReadKey, GivesTheScanCodesInTypedOrderAndDropsTheCharacterCode) {
    const struct {
        const char* name;
        uint16_t keystroke; // scan code high, character low
        int16_t scan_code;
    } keys[] = {
        {"Esc", 0x011B, 0x01},      {"Up", 0x4800, 0x48},    {"keypad 8 with Num Lock", 0x4838, 0x48},
        {"letter a", 0x1E61, 0x1E}, {"Enter", 0x1C0D, 0x1C}, {"Shift-F1", 0x5400, 0x54},
        {"Alt-F10", 0x7100, 0x71},  {"F11", 0x8500, 0x85},
    };
    fresh_session();
    set_cursor(4, 4);
    for (const auto& k : keys) {
        pc.type_ahead.push_back(k.keystroke);
    }
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(read_key(), k.scan_code);
    }
    EXPECT_EQ(headless().waits, 0);
    expect_cursor(4, 4);
}

TEST(ReadKey, WaitsWhenNothingIsTyped) {
    fresh_session();
    EXPECT_EQ(read_key(), 0x01) << "the headless keyboard answers Esc once its script has run out";
    EXPECT_EQ(headless().waits, 1);
}

} // namespace
