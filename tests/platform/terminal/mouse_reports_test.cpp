// The terminal's mouse reports: the SGR form read whole, held while it may
// still come, and refused when it is something else; read only while the
// mouse mode is on, in order with the keys around them; and the keys each
// report stands for on the machine's screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/video_memory.h"
#include "platform/terminal/key_assembly.h"
#include "platform/terminal/keys.h"

namespace {

// Follows a mouse report through three stages. Whole byte strings go to match_mouse_report first,
// then the same kind of bytes pass one at a time through assemble_keys, and last, finished reports
// go to add_mouse_report_keys. The middle stage puts a marker in place of the real key lookup, so
// it depends on neither the screen nor the legend. The last stage needs the legend in video memory
// before a click can be looked up.
TEST(MouseReports, TheSgrForm) {
    using Kind = MouseMatch::Kind;
    struct Case {
        const char* name;
        std::string bytes;
        // The same bytes give another answer once input has paused: "\x1b[<64;3" is incomplete
        // while more may follow, and none when paused.
        bool paused;
        Kind kind;
        // Counts the report alone, from Esc to the final M or m. "\x1b[<0;12;25M" is 3 + 7 + 1 =
        // 11 bytes, and the "ab" after the wheel report is left out of its 13.
        std::size_t length;
        MouseReport report;
    };
    const std::vector<Case> cases = {
        {"a press", "\x1b[<0;12;25M", false, Kind::report, 11, {0, 12, 25, true}},
        {"a release", "\x1b[<0;1;2m", false, Kind::report, 9, {0, 1, 2, false}},
        {"the wheel with Shift, and keys after it", "\x1b[<69;132;50Mab", false, Kind::report, 13, {69, 132, 50, true}},
        {"five digits", "\x1b[<0;99999;1M", false, Kind::report, 13, {0, 99999, 1, true}},
        {"begun", "\x1b[<64;3", false, Kind::incomplete, 0, {}},
        {"the introducer's start", "\x1b[", false, Kind::incomplete, 0, {}},
        {"begun, at a pause", "\x1b[<64;3", true, Kind::none, 0, {}},
        {"six digits", "\x1b[<0;123456;1M", false, Kind::none, 0, {}},
        {"a number left out", "\x1b[<0;;1M", false, Kind::none, 0, {}},
        {"another separator", "\x1b[<0:1;1M", false, Kind::none, 0, {}},
        {"another final byte", "\x1b[<0;1;1~", false, Kind::none, 0, {}},
        {"a cursor key", "\x1b[A", false, Kind::none, 0, {}},
        {"the old form", "\x1b[M !!", false, Kind::none, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MouseMatch match = match_mouse_report(c.bytes, c.paused);
        EXPECT_EQ(match.kind, c.kind);
        // The length and fields in the other rows are only fillers, so they are not compared.
        if (c.kind == Kind::report) {
            EXPECT_EQ(match.length, c.length);
            EXPECT_EQ(match.report.button, c.report.button);
            EXPECT_EQ(match.report.column, c.report.column);
            EXPECT_EQ(match.report.row, c.report.row);
            EXPECT_EQ(match.report.press, c.report.press);
        }
    }
}

// Each report read stands here for one keystroke of its own, 0xF000 and
// its button, so that the order of keys and reports shows.
std::vector<uint16_t> assembled(const std::string& input, bool mouse_reports) {
    const KeyTable table = {{"\x1b[A", pc_key::up}};
    KeyAssembly assembly;
    // Needed for the case below where 0xC3 opens a two-byte character that never ends.
    assembly.utf8 = true;
    assembly.mouse_reports = mouse_reports;
    const MouseKeys marker = [](const MouseReport& report, std::vector<uint16_t>& keys) {
        keys.push_back(static_cast<uint16_t>(0xF000 | report.button));
    };
    std::vector<uint16_t> keys;
    // The assembly has to carry an unfinished report from one call to the next, since no call sees
    // more than one byte of it.
    for (std::size_t at = 0; at < input.size(); ++at) { // cut into single bytes
        assemble_keys(assembly, table, *find_code_page(default_code_page), input.substr(at, 1), false, keys, marker);
    }
    // An empty input with the pause flag set settles whatever is still held; nothing may remain
    // held afterwards.
    assemble_keys(assembly, table, *find_code_page(default_code_page), {}, true, keys, marker);
    EXPECT_FALSE(assembly.holding());
    return keys;
}

TEST(MouseReports, ReadInOrderWithTheKeysWhileTheMouseModeIsOn) {
    const uint16_t a = 0x1E61;
    // Button 65 is 0x41, so its marker is 0xF041; button 0 leaves 0xF000 bare. Both must fall in
    // their places among the typed keys.
    EXPECT_EQ(assembled("a\x1b[<65;1;1M\x1b[A\x1b[<0;5;5m", true),
              (std::vector<uint16_t>{a, 0xF041, pc_key::up, 0xF000}));
    EXPECT_EQ(assembled("\x1b\x1b[<64;1;1M", true), (std::vector<uint16_t>{pc_key::escape, 0xF040}))
        << "an Esc before a report is the Esc key";
    EXPECT_EQ(assembled("\xc3\x1b[<64;1;1M", true), (std::vector<uint16_t>{0xF040}))
        << "a character broken off by a report";
    // Only the last key is checked, which leaves open what the broken sequence itself yields.
    EXPECT_EQ(assembled("\x1b[<6x\x1b[A", true).back(), pc_key::up) << "what is no report goes on as before";
    // 4294967296 is 2 to the 32nd, which would wrap to button 0 if it were read into 32 bits.
    EXPECT_EQ(assembled("\x1b[<4294967296;1;1Ma", true), std::vector<uint16_t>{0x1E61})
        << "a report with a number too long is a sequence that does nothing";
    EXPECT_EQ(assembled("\x1b[<65;1;1Ma", false), std::vector<uint16_t>{0x1E61})
        << "without the mouse mode a report is a sequence that does nothing";
}

// The legend's line at the bottom of an 80 x 25 screen.
void legend_on_the_screen() {
    pc_reset(3, 80, 24);
    const char legend[] = " Esc: exit   Home  End  PgUp  PgDn   Cursor arrows";
    // Row 24 counted from 0 begins at 24 * 80 * 2 = 3840, as each cell takes a character byte and
    // an attribute byte.
    store_video_text(screen_segment(), 24 * 80 * 2, 0x30, legend, static_cast<int>(std::strlen(legend)));
}

TEST(MouseReports, TheKeysTheyStandFor) {
    legend_on_the_screen();
    struct Case {
        const char* name;
        MouseReport report;
        std::vector<uint16_t> keys;
    };
    const std::vector<uint16_t> down3(3, pc_key::down);
    const std::vector<uint16_t> up3(3, pc_key::up);
    // Reports count columns and rows from 1: column 32 is index 31 of the legend, inside "PgDn",
    // and column 8 is index 7, inside "exit". In the button number 64 marks the wheel, 4 Shift, 16
    // Ctrl and 32 motion, so 69 is 64 + 4 + 1, the wheel down with Shift.
    const std::vector<Case> cases = {
        {"the wheel down", {65, 10, 5, true}, down3},
        {"the wheel up", {64, 10, 5, true}, up3},
        {"with Shift, one line", {69, 10, 5, true}, {pc_key::down}},
        {"up with Shift", {68, 10, 5, true}, {pc_key::up}},
        {"with Ctrl, three", {81, 10, 5, true}, down3},
        {"the wheel sideways", {66, 10, 5, true}, {}},
        {"a click on PgDn", {0, 32, 25, true}, {pc_key::page_down}},
        {"on exit, Esc", {0, 8, 25, true}, {pc_key::escape}},
        {"the button let go", {0, 32, 25, false}, {}},
        {"the right button", {2, 32, 25, true}, {}},
        {"the middle button", {1, 32, 25, true}, {}},
        {"a click on no key", {0, 40, 25, true}, {}},
        {"beyond the screen", {0, 81, 25, true}, {}},
        {"a dragged button", {32, 32, 25, true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> keys;
        add_mouse_report_keys(c.report, keys);
        EXPECT_EQ(keys, c.keys);
    }
}

} // namespace
