// Keystrokes known by their scan code alone, in the order they were typed.
#include <gtest/gtest.h>

#include <cstdint>

#include "console/console.h"
#include "platform/headless/headless.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "tests/support/session.h"

namespace {

// A key comes back as the high byte of its keystroke alone. The keypad 8 shows this: with Num Lock
// it carries the character '8', yet must read the same as Up.
TEST(ReadKey, GivesTheScanCodesInTypedOrderAndDropsTheCharacterCode) {
    const struct {
        const char* name;
        uint16_t keystroke; // scan code high, character low
        int16_t scan_code;
    } keys[] = {
        {"Esc", pc_key::escape, scan_code::escape},
        {"Up", pc_key::up, scan_code::up},
        {"keypad 8 with Num Lock", keystroke(scan_code::up, '8'), scan_code::up},
        {"letter a", keystroke(scan_code::letter_a, 'a'), scan_code::letter_a},
        {"Enter", pc_key::enter, scan_code::enter},
        {"Shift-F1", keystroke(scan_code::shift_f1), scan_code::shift_f1},
        {"Alt-F10", keystroke(scan_code::alt_f10), scan_code::alt_f10},
        {"F11", keystroke(scan_code::f11), scan_code::f11},
    };
    fresh_session();
    set_cursor(4, 4);
    // Queues the whole list before the first read, so that the loop below checks the order as well
    // as the codes.
    for (const auto& k : keys) {
        pc.type_ahead.push_back(k.keystroke);
    }
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(read_key(), k.scan_code);
    }
    // With keys waiting, no read may block; the wait counter would show one that did.
    EXPECT_EQ(headless().waits, 0);
    expect_cursor(4, 4);
}

TEST(ReadKey, WaitsWhenNothingIsTyped) {
    fresh_session();
    EXPECT_EQ(read_key(), scan_code::escape) << "the headless keyboard answers Esc once its script has run out";
    // The empty queue must cost exactly one wait.
    EXPECT_EQ(headless().waits, 1);
}

} // namespace
