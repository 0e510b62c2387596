// The command loop's key table: which keys act, which do nothing at all,
// the help panel between keys, and keys typed while the document loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "control/command_loop.h"
#include "platform/headless/headless.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/video_memory.h"
#include "popups/popups.h"
#include "search/search_state.h"
#include "tests/support/machine_log.h"
#include "tests/support/session.h"
#include "viewport/view_state.h"

namespace {

using scan_code::f1, scan_code::f2, scan_code::f3, scan_code::f4, scan_code::f5, scan_code::f10;
using scan_code::home, scan_code::up, scan_code::page_up, scan_code::left, scan_code::right, scan_code::end,
    scan_code::down, scan_code::page_down;

// Line n of a document of 100 lines "line 1" to "line 100", every tenth
// long enough to show a shift by 60 columns.
std::string line_of_document(int n) {
    std::string line = "line " + std::to_string(n);
    if (n % 10 == 0) {
        line += std::string(60, '-') + "tail " + std::to_string(n);
    }
    return line;
}

std::string document() {
    std::string text;
    for (int n = 1; n <= 100; ++n) {
        text += line_of_document(n) + "\n";
    }
    return text;
}

void open_hundred_lines() {
    fresh_session();
    open_document(write_document("keys.txt", document()));
}

// Types the keys and runs the loop; once they have run out the headless
// keyboard answers Esc and the loop returns.
void press(const std::vector<uint8_t>& keys) {
    // Queued before the loop starts, which would otherwise get Esc at once and return. Each press
    // is thus a whole run of the loop, while the view, the help panel and the search live on into
    // the next press.
    type_scan_codes(keys);
    command_loop();
}

struct Snapshot {
    std::vector<uint16_t> cells;
    ViewState view_then;
    bool help;
    bool search_active;
    int16_t cursor_row, cursor_column;
    uint16_t cursor_shape;
    // The size of the whole BIOS call log. Two snapshots with the same size mean that no call was
    // logged between them, as long as the log was not cleared in between.
    std::size_t video_calls;
};

// Read straight from the machine, so that taking a snapshot asks nothing
// of the video BIOS.
Snapshot snapshot() {
    // Filled by position, so the order has to follow the members of Snapshot. The BIOS keeps the
    // cursor's column in the low byte and its row in the byte after it, hence the + 1 for the row.
    return {all_cells(),
            view,
            help_shown,
            search.search_active,
            peek8(bda_segment, bda_cursor_position + 1),
            peek8(bda_segment, bda_cursor_position),
            peek16(bda_segment, bda_cursor_shape),
            machine_log().bios_calls.size()};
}

// Builds the range as the title row shows it, with numbers counted from 1 and padded to five
// places. Up to five digits that makes 5 + 4 + 5 = 14 characters, the width the test cuts from the
// row.
std::string range_field(int first, int last) {
    char text[32];
    std::snprintf(text, sizeof text, "%5d to %5d", first, last);
    return text;
}

// Compares member by member, so that a failure names the value that differs.
void expect_same_view(const ViewState& a, const ViewState& b) {
    EXPECT_EQ(a.top_line, b.top_line);
    EXPECT_EQ(a.bottom_line, b.bottom_line);
    EXPECT_EQ(a.left_column, b.left_column);
    EXPECT_EQ(a.first_shown, b.first_shown);
    EXPECT_EQ(a.last_shown, b.last_shown);
    EXPECT_EQ(a.target_line, b.target_line);
}

struct MoveCase {
    const char* name;
    uint8_t key;
    // What the view has to be after the key, counted from 0. From 42 a page of 21 lines leads to
    // 21 or 63, and End to 100 - 21 = 79.
    int16_t top_line, left_column;
};

// From the third page shifted right: top_line 42, left_column 60.
const MoveCase move_cases[] = {
    {"Home", home, 0, 60},          {"Up", up, 41, 60},   {"PgUp", page_up, 21, 60}, {"Left", left, 42, 0},
    {"Right at 60", right, 42, 60}, {"End", end, 79, 60}, {"Down", down, 43, 60},    {"PgDn", page_down, 63, 60},
};

TEST(CommandLoop, EachMovingKeyCallsItsCommand) {
    for (const MoveCase& c : move_cases) {
        SCOPED_TRACE(c.name);
        open_hundred_lines();
        press({page_down, page_down, right});
        ASSERT_EQ(view.top_line, 42);

        press({c.key});

        EXPECT_EQ(view.top_line, c.top_line);
        EXPECT_EQ(view.left_column, c.left_column);
        // The title counts from 1: a top_line of 42 reads as 43 to 63.
        EXPECT_EQ(row_text(0, 57, 14), range_field(c.top_line + 1, std::min(c.top_line + 21, 100)))
            << "the page is drawn for the new place";
        const std::string first = line_of_document(c.top_line + 1);
        const std::string shown =
            first.size() > std::size_t(c.left_column) ? first.substr(std::size_t(c.left_column)) : "";
        // One column more than the text is compared, so leftovers of a longer row behind it would
        // be noticed.
        EXPECT_EQ(row_text(2, 0, static_cast<int>(shown.size()) + 1), shown + " ");
    }
}

TEST(CommandLoop, F5GoesToTheTypedLineAndTheSearchKeysSearch) {
    open_hundred_lines();
    // Both answers are laid out in advance and used up in order: F5 takes the 50 and F2, in a
    // later press, the 7.
    headless().redirected_input = "50\n7\n";

    press({f5});
    EXPECT_EQ(view.top_line, 49);

    press({home, f2});
    EXPECT_TRUE(search.search_active);
    EXPECT_STREQ(search.search_text.data(), "7");
    EXPECT_EQ(view.top_line, 6) << "line 7 is the first to hold a 7";

    press({f3});
    EXPECT_EQ(view.top_line, 16) << "line 17 is the next";

    press({f4});
    EXPECT_FALSE(search.search_active);
    EXPECT_EQ(view.top_line, 16) << "switching the search off keeps the page";
}

TEST(CommandLoop, F4RedrawsTheSamePageWithoutHighlights) {
    open_hundred_lines();
    headless().redirected_input = "17\n";
    press({f5});
    // The page to compare with, reached by line number, with no search made. It is kept as a copy,
    // since the document is opened again below.
    const auto never_searched = snapshot();
    ASSERT_EQ(view.top_line, 16);

    open_hundred_lines();
    headless().redirected_input = "17\n";
    press({f2});
    ASSERT_EQ(view.top_line, 16);
    // Without this the last check would prove nothing: if no highlight had been drawn, F4 would
    // pass by doing nothing.
    ASSERT_NE(all_cells(), never_searched.cells) << "the occurrences are highlighted";

    press({f4});

    EXPECT_EQ(all_cells(), never_searched.cells);
}

TEST(CommandLoop, KeysWithoutAnActionChangeNothingAtAll) {
    using namespace scan_code;
    // F6 to F9, Num Lock, Scroll Lock, keypad minus, 5 and plus; typing keys
    // (no key, 1, Backspace, Tab, Q, Enter, A, Space, Caps Lock, Insert,
    // Delete); F1 with Shift, Ctrl and Alt, Alt-F10, F11, F12, and a code
    // beyond them all.
    const uint8_t keys_without_action[] = {
        f6,     f7,    f8,        f9,      num_lock, scroll_lock, keypad_minus, centre, keypad_plus,
        0x00,   0x02,  backspace, tab,     0x10,     enter,       letter_a,     space,  caps_lock,
        insert, erase, shift_f1,  ctrl_f1, alt_f1,   alt_f10,     f11,          f12,    0xFF,
    };
    for (const bool help : {false, true}) {
        for (const uint8_t key : keys_without_action) {
            SCOPED_TRACE(testing::Message() << "scan code " << int{key} << (help ? " over the help panel" : ""));
            open_hundred_lines();
            // Away from the first line and the first column, so that a key wrongly acting as Home,
            // Up or Left would show.
            press({page_down, right});
            if (help) {
                press({f1});
            }
            // Taken after F1, so that with help set the panel itself is part of what has to stay.
            const Snapshot before = snapshot();

            // The run includes the Esc that ends the loop, so starting and leaving the loop may
            // not draw or call the BIOS either.
            press({key});

            const Snapshot after = snapshot();
            EXPECT_EQ(after.cells, before.cells);
            expect_same_view(after.view_then, before.view_then);
            EXPECT_EQ(after.help, before.help);
            EXPECT_EQ(after.search_active, before.search_active);
            EXPECT_EQ(after.cursor_shape, before.cursor_shape);
            EXPECT_EQ(after.cursor_row, before.cursor_row);
            EXPECT_EQ(after.cursor_column, before.cursor_column);
            EXPECT_EQ(after.video_calls, before.video_calls) << "not even the video BIOS was asked";
        }
    }
}

TEST(CommandLoop, F1ShowsTheHelpPanelOnceAndF10TakesItAway) {
    open_hundred_lines();
    press({page_down});
    const Snapshot page = snapshot();

    press({f1});
    const Snapshot with_help = snapshot();
    EXPECT_EQ(with_help.help, 1);
    EXPECT_NE(with_help.cells, page.cells);

    press({f1});
    EXPECT_EQ(all_cells(), with_help.cells);
    // The count is compared as well as the cells, since drawing the same panel over itself would
    // leave the cells equal.
    EXPECT_EQ(machine_log().bios_calls.size(), with_help.video_calls) << "a second F1 draws nothing";

    press({f10});
    EXPECT_FALSE(help_shown);
    EXPECT_EQ(all_cells(), page.cells);
    expect_same_view(view, page.view_then);

    // A new snapshot, because the F10 that closed the panel may have made calls of its own; the
    // second F10 is measured from here.
    const Snapshot closed = snapshot();
    press({f10});
    EXPECT_EQ(all_cells(), page.cells);
    EXPECT_EQ(machine_log().bios_calls.size(), closed.video_calls) << "F10 without the panel does nothing";
}

TEST(CommandLoop, AKeyWithAnActionFirstTakesTheHelpPanelAway) {
    const struct {
        const char* name;
        uint8_t key;
    } keys[] = {{"PgDn", page_down}, {"Up", up}, {"Home", home}, {"Right", right},
                {"End", end},        {"F4", f4}, {"F3", f3},     {"Left", left}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        open_hundred_lines();
        // The run to compare with: the same keys without F1. The document is opened again before
        // the second run, so any difference left comes from the panel. It also shows that the key
        // still does its work and is not used up by closing the panel.
        press({page_down, k.key});
        const Snapshot without_help = snapshot();

        open_hundred_lines();
        press({page_down, f1, k.key});

        EXPECT_FALSE(help_shown);
        EXPECT_EQ(all_cells(), without_help.cells);
        expect_same_view(view, without_help.view_then);
    }
}

// A presenter that types keys while the loader reads the document, as a
// user does who does not wait for the end of a large file.
class TypingWhileLoading : public HeadlessPresenter {
  public:
    void busy() override {
        HeadlessPresenter::busy();
        // True for a single value of the count, so the keys are typed once, however often the
        // loader reports that it is busy.
        if (busy_calls == 2) {
            type_scan_codes({page_down, home, down, down, right});
        }
    }
};

TEST(CommandLoop, KeysTypedWhileLoadingAreServedInOrder) {
    fresh_session();
    TypingWhileLoading typist;
    set_presenter(typist);
    std::string big;
    // Enough lines that the loader calls busy more than twice; otherwise the keys would not come
    // while it still has something to read.
    for (int i = 1; i <= 5000; ++i) {
        big += "line " + std::to_string(i) + "\n";
    }

    open_document(write_document("big.txt", big));
    ASSERT_GT(typist.busy_calls, 2) << "the keys came while there was more to read";
    command_loop();
    set_presenter(headless());

    // PgDn goes to 21, Home back to 0 and the two Downs to 2. A lost Home would leave 23, and a
    // Home served last would leave 0, so the value shows the order too.
    EXPECT_EQ(view.top_line, 2);
    EXPECT_EQ(view.left_column, 60);
}

} // namespace
