// The go-to-line prompt and the notice that a search found nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "console/display.h"
#include "control/command_loop.h"
#include "platform/headless/headless.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/video_memory.h"
#include "popups/popups.h"
#include "search/search.h"
#include "search/search_state.h"
#include "tests/support/expected_screen.h"
#include "tests/support/session.h"
#include "tests/support/watching_presenter.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

using scan_code::escape, scan_code::enter, scan_code::letter_a, scan_code::f1, scan_code::f2, scan_code::f3,
    scan_code::f5, scan_code::f10, scan_code::home, scan_code::end, scan_code::down, scan_code::page_down;

constexpr uint16_t shown_cursor = 0x0607; // the machine's shape at start
// In the BIOS cursor shape, bit 5 of the high byte turns the text cursor off.
constexpr uint16_t hidden_cursor = 0x2000;

// Starts from a fresh session on each call, so a test can draw its expected page in one session
// and do the run it judges in another.
void open_hundred_lines() {
    fresh_session();
    open_document(write_document("hundred.txt", numbered_lines(100)));
}

// The page with line number `top` + 1 at its top, drawn afresh.
std::vector<uint16_t> page_from(int16_t top) {
    open_hundred_lines();
    go_to_target(static_cast<int16_t>(top + 1));
    return all_cells();
}

// Zeroing the array first supplies the end of the string, because memcpy brings over the
// characters without a terminator. The text has to be shorter than the array; nothing here checks
// that.
void set_search_text(const std::string& text) {
    search.search_text.fill('\0');
    std::memcpy(search.search_text.data(), text.data(), text.size());
}

// What one F5 entry looks like typed at the console: Enter for each line
// end, and Ctrl-Z for the end of input.
std::string typed_at_console(const std::string& entry) {
    if (entry.empty()) {
        return "\x1A";
    }
    std::string typed;
    // The added newline gives the entry its closing Enter, and a newline inside the entry becomes
    // an Enter of its own: "\n7" is typed as Enter, 7, Enter.
    for (const char c : entry + "\n") {
        typed += c == '\n' ? '\r' : c;
    }
    return typed;
}

struct GoToCase {
    const char* name;
    std::vector<std::string> entries; // one F5 each, after a PgDn; "" is the end of input
    int16_t top_line;
};

// The bool chooses where the prompt reads from: true for typed keys, false for redirected input.
// Each case runs both ways and must end on the same page.
class GoToLine : public testing::TestWithParam<std::tuple<bool, GoToCase>> {};

// Every entry follows a PgDn, so a target that does not move the view
// leaves line 22 at the top.
TEST_P(GoToLine, PutsTheTypedLineAtTheTop) {
    const auto& [console, c] = GetParam();
    // Has to come before the session under test is opened, because page_from opens a session of
    // its own and moves its view.
    const std::vector<uint16_t> expected = page_from(c.top_line);
    open_hundred_lines();
    pc.stdin_is_console = console;
    for (const std::string& entry : c.entries) {
        // Everything is queued before the loop runs. At the console the entry's characters share
        // the queue with the command keys, so they must follow their own F5 directly and precede
        // the next PgDn.
        type_scan_codes({page_down, f5});
        if (console) {
            type_text(typed_at_console(entry));
        } else {
            // An empty entry adds nothing, so its F5 meets the end of the stream. That works only
            // for the last entry of a case; a later one would be read by the earlier F5.
            headless().redirected_input += entry.empty() ? entry : entry + "\n";
        }
    }

    command_loop();

    EXPECT_EQ(view.top_line, c.top_line);
    expect_screen(expected, all_cells());
    EXPECT_EQ(peek16(bda_segment, bda_cursor_shape), hidden_cursor);
}

// One thousand characters. The case that uses it enters 7 next and expects top 6, so what the
// first prompt does not use must not spill into the second.
const std::string long_entry = "5" + std::string(999, 'x');

// Sixteen cases, each in both input modes. Numbers wrap at 16 bits: 65586 - 65536 = 50 gives top
// 49, while 70000 becomes 4464, past the end, and the view stays at 21. An entry without a number
// goes to the earlier target again, so "40" and then "abc" ends at 39. A leading empty line is
// skipped in favour of the number after it.
INSTANTIATE_TEST_SUITE_P(
    TypedLineNumbers, GoToLine,
    testing::Combine(
        testing::Bool(),
        testing::Values(GoToCase{"Fifty", {"50"}, 49}, GoToCase{"Zero", {"0"}, 0}, GoToCase{"Negative", {"-3"}, 0},
                        GoToCase{"SignAndBlanks", {" \t+30"}, 29}, GoToCase{"TrailingLetters", {"12abc"}, 11},
                        GoToCase{"TrailingLettersThrownAway", {"12abc", "7"}, 6},
                        GoToCase{"NoNumberBeforeAnyTarget", {"abc"}, 0},
                        GoToCase{"NoNumberAfterAnEarlierTarget", {"40", "abc"}, 39},
                        GoToCase{"EmptyLineThenSeven", {"\n7"}, 6}, GoToCase{"LastLineDoesNotMove", {"100"}, 21},
                        GoToCase{"LastButOneMoves", {"99"}, 98},
                        GoToCase{"SixteenBitWrapIntoTheDocument", {"65586"}, 49},
                        GoToCase{"SixteenBitWrapBeyondTheEnd", {"70000"}, 21}, GoToCase{"EndOfInput", {""}, 0},
                        GoToCase{"EndOfInputAfterAnEarlierTarget", {"40", ""}, 39},
                        GoToCase{"ThousandCharacterLine", {long_entry, "7"}, 6})),
    [](const testing::TestParamInfo<std::tuple<bool, GoToCase>>& entry) {
        return std::string(std::get<0>(entry.param) ? "Console" : "Redirected") + std::get<1>(entry.param).name;
    });

// Only F5 is queued beforehand, so the prompt has to wait for its text. The watcher records a
// glimpse at each wait and then runs the next script step: glimpse 0 precedes the typing, glimpse
// 1 follows "50", and glimpse 2 follows Enter.
TEST(GoToLinePrompt, EchoesInTheBoxWithTheCursorShownOnlyWhileTyping) {
    open_hundred_lines();
    const std::vector<uint16_t> page = all_cells();
    WatchingPresenter watcher;
    pc.stdin_is_console = true;
    watcher.script = {[] { type_text("50"); }, [] { type_text("\r"); }};
    type_scan_codes({f5});

    command_loop();

    // An assertion that stops the test, since the glimpses are indexed up to 2 below.
    ASSERT_GE(watcher.glimpses.size(), 3u);
    std::vector<uint16_t> prompt = page;
    paint_box(prompt, 6, 3, 20, 70, static_cast<uint8_t>(colours.box_attr));
    // The text is 21 characters long from column 10, which puts the cursor at column 31; the two
    // typed digits then move it to 33.
    paint_text(prompt, 11, 10, static_cast<uint8_t>(colours.box_attr), "Enter line to go to  ");
    const Glimpse& before_typing = watcher.glimpses[0];
    EXPECT_TRUE(before_typing.line_input);
    expect_screen(prompt, before_typing.cells);
    EXPECT_EQ(before_typing.cursor_row, 11);
    EXPECT_EQ(before_typing.cursor_column, 31);
    EXPECT_EQ(before_typing.cursor_shape, shown_cursor);

    paint_text(prompt, 11, 31, static_cast<uint8_t>(colours.box_attr), "50");
    const Glimpse& typing = watcher.glimpses[1];
    expect_screen(prompt, typing.cells);
    EXPECT_EQ(typing.cursor_column, 33);
    EXPECT_EQ(typing.cursor_shape, shown_cursor);

    const Glimpse& after = watcher.glimpses[2];
    EXPECT_FALSE(after.line_input);
    EXPECT_EQ(after.cursor_shape, hidden_cursor);
    EXPECT_EQ(view.top_line, 49);
    // Showing and hiding the cursor around the prompt must leave the shape kept from the start as
    // it was.
    EXPECT_EQ(screen.saved_cursor, static_cast<int16_t>(shown_cursor));
}

TEST(NotFoundNotice, ShowsItsTextsUntilAKeyAndGivesBackTheScreen) {
    open_hundred_lines();
    set_search_text("ne 1");
    set_search_active(true);
    // Draws the page again at its present target, so that the highlights for "ne 1" are part of
    // the page the notice must give back.
    go_to_target(view.target_line);
    const std::vector<uint16_t> page = all_cells();
    WatchingPresenter watcher;
    watcher.script = {[] { type_scan_codes({letter_a}); }};

    report_not_found();

    ASSERT_EQ(watcher.glimpses.size(), 1u);
    std::vector<uint16_t> notice = page;
    paint_box(notice, 6, 3, 20, 70, static_cast<uint8_t>(colours.box_attr));
    paint_text(notice, 13, 20, static_cast<uint8_t>(colours.box_attr), "String not found before end of file");
    // Thirty-five characters from column 20 end at column 54, so the blank below lands on 55 and
    // the cursor waits on 56.
    paint_text(notice, 18, 20, static_cast<uint8_t>(colours.status_attr), " *** Press any key to continue *** ");
    // The blank after the line goes through console output and keeps the
    // box's attribute of the cell it lands on.
    paint_text(notice, 18, 55, static_cast<uint8_t>(colours.box_attr), " ");
    const Glimpse& waiting = watcher.glimpses[0];
    EXPECT_FALSE(waiting.line_input);
    expect_screen(notice, waiting.cells);
    EXPECT_EQ(waiting.cursor_row, 18);
    EXPECT_EQ(waiting.cursor_column, 56);
    EXPECT_EQ(waiting.cursor_shape, hidden_cursor);

    expect_screen(page, all_cells());
    // The key that dismissed the notice must be used up, or the command loop would take it as a
    // command.
    EXPECT_TRUE(pc.type_ahead.empty());
}

// Only the first line holds "only", so F3 finds nothing and shows the
// notice over the first page. Standard input holds a line that F2 or F5
// would take if the key reached them.
void search_at_first_page() {
    fresh_session();
    open_document(write_document("once.txt", "only here\n" + numbered_lines(99)));
    set_search_text("only");
    set_search_active(true);
    // Puts the matching line at the top. F3 looks only below the top line, so that match is out of
    // its reach.
    go_to_target(view.target_line);
    headless().redirected_input = "50\n";
}

class NoticeKeys : public testing::TestWithParam<uint8_t> {};

// The first run takes a lone Down as the reference. The second puts F3 and the tested key before
// the same Down and must end on the same screen. When the tested key is itself Down, the view must
// still move by one line, not two.
TEST_P(NoticeKeys, DismissTheNoticeWithoutRunningACommand) {
    search_at_first_page();
    type_scan_codes({down});
    command_loop();
    const std::vector<uint16_t> expected = all_cells();

    search_at_first_page();
    type_scan_codes({f3, GetParam(), down});
    command_loop();

    expect_screen(expected, all_cells());
    EXPECT_EQ(view.top_line, 1) << "the Down after the key ran, and nothing else";
    EXPECT_FALSE(help_shown);
    EXPECT_TRUE(search.search_active);
    // F2 or F5 acting as a command would have read the waiting "50" and moved this position.
    EXPECT_EQ(headless().input_position, 0u) << "no prompt read standard input";
}

INSTANTIATE_TEST_SUITE_P(KeysOnTheNotFoundNotice, NoticeKeys,
                         testing::Values(escape, enter, letter_a, f1, f2, f3, f5, f10, home, end, down, page_down),
                         [](const testing::TestParamInfo<uint8_t>& key) {
                             // "Scan", two hex digits and the terminator take 7 of the 8 bytes; a
                             // uint8_t never needs a third digit.
                             char name[8];
                             std::snprintf(name, sizeof name, "Scan%02X", key.param);
                             return std::string(name);
                         });

} // namespace
