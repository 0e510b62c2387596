// The nine moves of the view on the headless machine: the view they leave,
// what they draw, and that a one-line move scrolls instead of repainting.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "console/display.h"
#include "control/command_loop.h"
#include "platform/headless/headless.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_memory.h"
#include "search/search_state.h"
#include "tests/support/expected_screen.h"
#include "tests/support/machine_log.h"
#include "tests/support/session.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// 80x25: text rows 2 to 22, the range field from column 57 of row 0.
constexpr int first_text_row = 2;
constexpr int last_text_row = 22;
constexpr int range_column = 57;

// One key through the command loop, or, with key 0, a jump to a line
// number the way the search and the prompt ask for it.
struct Step {
    uint8_t key;
    int16_t target;
};

Step key(uint8_t code) { return {code, 0}; }
Step go(int16_t target) { return {0, target}; }

void run(const Step& step) {
    if (step.key == 0) {
        go_to_target(step.target);
        return;
    }
    type_scan_codes({step.key});
    command_loop();
}

int video_bios_calls() {
    int n = 0;
    for (const BiosCall& call : machine_log().bios_calls) {
        n += call.interrupt == 0x10 ? 1 : 0;
    }
    return n;
}

std::string range_text(int first, int last) {
    char text[32];
    std::snprintf(text, sizeof text, "%5d to %5d", first, last);
    return text;
}

std::string padded(std::string text, std::size_t width = 80) {
    text.resize(width, ' ');
    return text;
}

std::vector<int64_t> fields(const ViewState& v) {
    return {v.top_line,    v.bottom_line, v.page_height,        v.left_column,
            v.first_shown, v.last_shown,  v.lines_label_column, v.target_line};
}

struct View {
    int top, bottom, first, last, left;
};

struct NavigationCase {
    const char* name;
    int lines;
    std::vector<Step> steps;
    View want;
    bool last_step_draws;
};

void PrintTo(const NavigationCase& c, std::ostream* out) { *out << c.name; }

// Starting positions: go(71) gives top_line 70, go(11) top_line 10 and
// go(99) top_line 98, each a full redraw of its own.
const NavigationCase navigation_cases[] = {
    // Page down: one page on, a partial page at the end, then no further.
    {"PgDnFromTop", 100, {key(scan_code::page_down)}, {21, 41, 22, 42, 0}, true},
    {"PgDnFrom70", 100, {go(71), key(scan_code::page_down)}, {91, 99, 92, 100, 0}, true},
    {"PgDnAtPartialPage",
     100,
     {go(71), key(scan_code::page_down), key(scan_code::page_down)},
     {91, 99, 92, 100, 0},
     false},
    {"PgDnAfterEnd", 100, {key(scan_code::end), key(scan_code::page_down)}, {79, 99, 80, 100, 0}, false},
    // End: always a full page ending on the last line.
    {"EndFromTop", 100, {key(scan_code::end)}, {79, 99, 80, 100, 0}, true},
    {"EndFrom70", 100, {go(71), key(scan_code::end)}, {79, 99, 80, 100, 0}, true},
    {"EndAtEnd", 100, {go(71), key(scan_code::end), key(scan_code::end)}, {79, 99, 80, 100, 0}, false},
    {"EndAtPartialPage", 100, {go(71), key(scan_code::page_down), key(scan_code::end)}, {91, 99, 92, 100, 0}, false},
    // Page up: one page back, stopping at the first line.
    {"PgUpFrom10", 100, {go(11), key(scan_code::page_up)}, {0, 20, 1, 21, 0}, true},
    {"PgUpFrom70", 100, {go(71), key(scan_code::page_up)}, {49, 69, 50, 70, 0}, true},
    {"PgUpAtTop", 100, {key(scan_code::page_up)}, {0, 20, 1, 21, 0}, false},
    // Home.
    {"HomeFrom70", 100, {go(71), key(scan_code::home)}, {0, 20, 1, 21, 0}, true},
    {"HomeAtTop", 100, {key(scan_code::home)}, {0, 20, 1, 21, 0}, false},
    // One line down goes on until the last line stands alone on row 2.
    {"DownFromTop", 100, {key(scan_code::down)}, {1, 21, 2, 22, 0}, true},
    {"DownIntoPartialPage", 100, {go(71), key(scan_code::page_down), key(scan_code::down)}, {92, 99, 93, 100, 0}, true},
    {"DownFrom98", 100, {go(99), key(scan_code::down)}, {99, 99, 100, 100, 0}, true},
    {"DownAtLastLine", 100, {go(99), key(scan_code::down), key(scan_code::down)}, {99, 99, 100, 100, 0}, false},
    {"PgDnAtLastLine", 100, {go(99), key(scan_code::down), key(scan_code::page_down)}, {99, 99, 100, 100, 0}, false},
    {"EndAtLastLine", 100, {go(99), key(scan_code::down), key(scan_code::end)}, {99, 99, 100, 100, 0}, false},
    {"PgUpFromLastLine", 100, {go(99), key(scan_code::down), key(scan_code::page_up)}, {78, 98, 79, 99, 0}, true},
    // One line up.
    {"UpFrom70", 100, {go(71), key(scan_code::up)}, {69, 89, 70, 90, 0}, true},
    {"UpFromLastLine", 100, {go(99), key(scan_code::down), key(scan_code::up)}, {98, 99, 99, 100, 0}, true},
    {"UpAtTop", 100, {key(scan_code::up)}, {0, 20, 1, 21, 0}, false},
    // Sideways: only 0 and 60, and the lines in view stay.
    {"Right", 100, {go(71), key(scan_code::right)}, {70, 90, 71, 91, 60}, true},
    {"RightAtSixty", 100, {key(scan_code::right), key(scan_code::right)}, {0, 20, 1, 21, 60}, false},
    {"RightThenLeft", 100, {key(scan_code::right), key(scan_code::left)}, {0, 20, 1, 21, 0}, true},
    {"LeftAtZero", 100, {key(scan_code::left)}, {0, 20, 1, 21, 0}, false},
    {"PgDnKeepsSixty", 100, {key(scan_code::right), key(scan_code::page_down)}, {21, 41, 22, 42, 60}, true},
    {"DownKeepsSixty", 100, {key(scan_code::right), key(scan_code::down)}, {1, 21, 2, 22, 60}, true},
    {"RightKeepsPartialPage",
     100,
     {go(71), key(scan_code::page_down), key(scan_code::right)},
     {91, 99, 92, 100, 60},
     true},
    // Jumps accept 1 to line_count - 1 and redraw whatever the number.
    {"GoTo1", 100, {go(71), go(1)}, {0, 20, 1, 21, 0}, true},
    {"GoTo99", 100, {go(99)}, {98, 99, 99, 100, 0}, true},
    {"GoTo100", 100, {go(71), go(100)}, {70, 90, 71, 91, 0}, true},
    {"GoTo0", 100, {go(71), go(0)}, {70, 90, 71, 91, 0}, true},
    {"GoToNegative", 100, {go(71), go(-5)}, {70, 90, 71, 91, 0}, true},
    {"GoToTooLarge", 100, {go(71), go(101)}, {70, 90, 71, 91, 0}, true},
    {"GoToFarTooLarge", 100, {go(71), go(16000)}, {70, 90, 71, 91, 0}, true},
    // Eight lines: a page of eight, so no page moves, but Down goes on.
    {"EightPgDn", 8, {key(scan_code::page_down)}, {0, 7, 1, 8, 0}, false},
    {"EightEnd", 8, {key(scan_code::end)}, {0, 7, 1, 8, 0}, false},
    {"EightDown", 8, {key(scan_code::down)}, {1, 7, 2, 8, 0}, true},
    {"EightDownToLast",
     8,
     {key(scan_code::down), key(scan_code::down), key(scan_code::down), key(scan_code::down), key(scan_code::down),
      key(scan_code::down), key(scan_code::down)},
     {7, 7, 8, 8, 0},
     true},
    {"EightDownAtLast", 8, {go(7), key(scan_code::down), key(scan_code::down)}, {7, 7, 8, 8, 0}, false},
    {"EightPgUpFromLast", 8, {go(7), key(scan_code::down), key(scan_code::page_up)}, {0, 7, 1, 8, 0}, true},
    {"EightHomeFromLast", 8, {go(7), key(scan_code::down), key(scan_code::home)}, {0, 7, 1, 8, 0}, true},
    {"EightGoTo8", 8, {go(8)}, {0, 7, 1, 8, 0}, true},
    // The empty document moves on no key; the sideways shifts and the jump
    // only redraw the empty text area.
    {"EmptyPgDn", 0, {key(scan_code::page_down)}, {0, -1, 1, 0, 0}, false},
    {"EmptyPgUp", 0, {key(scan_code::page_up)}, {0, -1, 1, 0, 0}, false},
    {"EmptyHome", 0, {key(scan_code::home)}, {0, -1, 1, 0, 0}, false},
    {"EmptyEnd", 0, {key(scan_code::end)}, {0, -1, 1, 0, 0}, false},
    {"EmptyUp", 0, {key(scan_code::up)}, {0, -1, 1, 0, 0}, false},
    {"EmptyDown", 0, {key(scan_code::down)}, {0, -1, 1, 0, 0}, false},
    {"EmptyRight", 0, {key(scan_code::right)}, {0, -1, 1, 0, 60}, true},
    {"EmptyRightThenLeft", 0, {key(scan_code::right), key(scan_code::left)}, {0, -1, 1, 0, 0}, true},
    {"EmptyGoTo1", 0, {go(1)}, {0, -1, 1, 0, 0}, true},
};

class Navigation : public testing::TestWithParam<NavigationCase> {};

TEST_P(Navigation, LeavesViewRangeAndPage) {
    const NavigationCase& c = GetParam();
    fresh_session();
    open_document(write_document("nav_" + std::to_string(c.lines) + ".txt", numbered_lines(c.lines)));
    for (std::size_t i = 0; i + 1 < c.steps.size(); ++i) {
        run(c.steps[i]);
    }

    const ViewState before = view;
    const std::vector<uint16_t> cells_before = all_cells();
    machine_log().bios_calls.clear();
    run(c.steps.back());

    EXPECT_EQ(view.top_line, c.want.top);
    EXPECT_EQ(view.bottom_line, c.want.bottom);
    EXPECT_EQ(view.first_shown, c.want.first);
    EXPECT_EQ(view.last_shown, c.want.last);
    EXPECT_EQ(view.left_column, c.want.left);
    EXPECT_EQ(row_text(0, range_column, 14), range_text(c.want.first, c.want.last));
    for (int row = first_text_row; row <= last_text_row; ++row) {
        const int line = c.want.top + row - first_text_row;
        const std::string text = line <= c.want.bottom ? "line " + std::to_string(line + 1) : "";
        const auto left = static_cast<std::size_t>(c.want.left);
        EXPECT_EQ(row_text(row), padded(text.size() > left ? text.substr(left) : "")) << "row " << row;
    }

    if (c.last_step_draws) {
        EXPECT_GT(video_bios_calls(), 0);
    } else {
        EXPECT_EQ(video_bios_calls(), 0);
        EXPECT_EQ(all_cells(), cells_before);
        EXPECT_EQ(fields(view), fields(before));
    }
}

// Near the end the page is partial: the rows below the last line are blank
// in the text colour, and the rules and the status row stay as they were.
TEST(NavigationScreen, PartialLastPageLeavesBlankRowsAndFrame) {
    struct Case {
        const char* name;
        Step start;
        uint8_t key;
        std::vector<std::string> rows; // from row 2; the rest of the area is blank
    };
    const Case cases[] = {
        {"PgDnFrom70",
         go(71),
         scan_code::page_down,
         {"line 92", "line 93", "line 94", "line 95", "line 96", "line 97", "line 98", "line 99", "line 100"}},
        {"DownFrom98", go(99), scan_code::down, {"line 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_session();
        open_document(write_document("nav_partial.txt", numbered_lines(100)));
        run(c.start);
        const std::string upper_rule = row_text(1);
        const std::string lower_rule = row_text(23);
        const std::string status = row_text(24);
        run(key(c.key));
        for (int row = first_text_row; row <= last_text_row; ++row) {
            const auto k = static_cast<std::size_t>(row - first_text_row);
            EXPECT_EQ(row_text(row), padded(k < c.rows.size() ? c.rows[k] : "")) << "row " << row;
            for (int column = 0; column < 80; ++column) {
                ASSERT_EQ(attr_at(row, column), colours.text_attr) << "row " << row << " column " << column;
            }
        }
        EXPECT_EQ(row_text(1), upper_rule);
        EXPECT_EQ(row_text(23), lower_rule);
        EXPECT_EQ(row_text(24), status);
    }
}

// Right shows every line from character 60, whatever the width of the
// screen; Left brings back exactly the screen there was.
TEST(NavigationScreen, RightThenLeftShowsCharacterSixtyAndBack) {
    // As long as a stored line gets without wrapping.
    std::string long_line;
    for (int c = 0; c < 131; ++c) {
        long_line += static_cast<char>('A' + (c / 10) % 26);
    }
    const std::string sixty(60, 's');
    const std::string sixty_one = std::string(60, 's') + "Z";
    for (const int columns : {80, 132}) {
        SCOPED_TRACE(columns);
        fresh_session(columns, 25);
        std::string text = long_line;
        for (const std::string* line : {&sixty, &sixty_one}) {
            text += "\n";
            text += *line;
        }
        text += "\n";
        open_document(write_document("nav_wide.txt", text));
        const auto width = static_cast<std::size_t>(columns);
        ASSERT_EQ(row_text(2), padded(long_line.substr(0, width), width));
        const std::vector<uint16_t> unshifted = all_cells();

        run(key(scan_code::right));
        EXPECT_EQ(view.left_column, 60);
        EXPECT_EQ(row_text(2), padded(long_line.substr(60, width), width));
        EXPECT_EQ(row_text(3), padded("", width));
        EXPECT_EQ(row_text(4), padded("Z", width));
        EXPECT_EQ(row_text(0, columns - 23, 14), range_text(1, 3));

        run(key(scan_code::left));
        EXPECT_EQ(view.left_column, 0);
        EXPECT_EQ(all_cells(), unshifted);
    }
}

void set_attr(int row, int column, uint8_t attr) {
    const auto offset = static_cast<uint16_t>((row * screen_columns() + column) * 2);
    store_video_word(screen_segment(), offset, word(attr, char_at(row, column)));
}

// A one-line move scrolls the text area by one row through the BIOS and
// writes one line: every other row keeps the cells it had, marked here by
// a strange attribute in column 0.
TEST(NavigationScreen, OneLineMoveScrollsOnceAndWritesOneLine) {
    struct Case {
        const char* name;
        int16_t start_target;
        uint8_t key;
        uint8_t function;
        int hint_lines;
        int written_row;
        int blank_row; // the row the scroll brings in
        const char* written_text;
    };
    const Case cases[] = {
        {"Down", 11, scan_code::down, 0x06, 1, 22, 22, "line 32"},
        {"Up", 11, scan_code::up, 0x07, -1, 2, 2, "line 10"},
        // With the last line in view, it is moved up and written again in
        // place; the rows below it stay blank.
        {"DownOnPartialPage", 91, scan_code::down, 0x06, 1, 10, 22, "line 100"},
    };
    constexpr uint8_t marker = 0x5A;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_session();
        open_document(write_document("nav_scroll.txt", numbered_lines(100)));
        run(go(c.start_target));
        for (int row = first_text_row; row <= last_text_row; ++row) {
            set_attr(row, 0, marker);
        }
        machine_log().bios_calls.clear();
        headless().scrolls.clear();

        run(key(c.key));

        std::vector<BiosCall> scrolls;
        for (const BiosCall& call : machine_log().bios_calls) {
            if (call.interrupt == 0x10 && (high(call.regs.ax) == 0x06 || high(call.regs.ax) == 0x07)) {
                scrolls.push_back(call);
            }
        }
        ASSERT_EQ(scrolls.size(), 1u);
        EXPECT_EQ(high(scrolls[0].regs.ax), c.function);
        EXPECT_EQ(low(scrolls[0].regs.ax), 1);
        EXPECT_EQ(scrolls[0].regs.cx, word(2, 0));
        EXPECT_EQ(scrolls[0].regs.dx, word(22, 79));
        EXPECT_EQ(high(scrolls[0].regs.bx), colours.text_attr);
        ASSERT_EQ(headless().scrolls.size(), 1u);
        const ScrollHint hint = headless().scrolls[0];
        EXPECT_EQ(std::vector<int>({hint.top, hint.left, hint.bottom, hint.right, hint.lines}),
                  std::vector<int>({2, 0, 22, 79, c.hint_lines}));

        EXPECT_EQ(row_text(c.written_row), padded(c.written_text));
        for (int row = first_text_row; row <= last_text_row; ++row) {
            const bool rewritten = row == c.written_row || row == c.blank_row;
            EXPECT_EQ(attr_at(row, 0), rewritten ? colours.text_attr : marker) << "row " << row;
        }
    }
}

// Keys typed in one burst wait in the type-ahead buffer together; the
// screen after the last of them is exactly the page a jump to its top line
// draws, on both screen sizes the layout knows.
TEST(NavigationScreen, ABurstOfKeysEndsOnThePageOfItsLastTopLine) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint8_t, int>> keys; // a key and how often it is typed
        int16_t top_line;                          // the number of the line on the first text row
    };
    const Case cases[] = {
        {"500 Down", {{scan_code::down, 500}}, 501},
        {"Down and Up", {{scan_code::down, 300}, {scan_code::up, 120}}, 181},
        {"mixed", {{scan_code::page_down, 20}, {scan_code::down, 7}, {scan_code::page_up, 3}, {scan_code::up, 2}}, 0},
    };
    for (const auto& size : {std::pair{80, 25}, std::pair{132, 50}}) {
        const int page = size.second - 4;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << size.first << "x" << size.second);
            const int16_t top = c.top_line != 0 ? c.top_line : static_cast<int16_t>(1 + 17 * page + 7 - 2);
            fresh_session(size.first, size.second);
            open_document(write_document("burst.txt", numbered_lines(1000)));
            run(go(top));
            const std::vector<uint16_t> jumped = all_cells();

            fresh_session(size.first, size.second);
            open_document(write_document("burst.txt", numbered_lines(1000)));
            std::vector<uint8_t> burst;
            for (const auto& [code, times] : c.keys) {
                burst.insert(burst.end(), static_cast<std::size_t>(times), code);
            }
            type_scan_codes(burst);
            command_loop();

            EXPECT_EQ(view.top_line + 1, top);
            expect_screen(jumped, all_cells());
        }
    }
}

// While a search is active, Up and Down highlight the page again even when
// they cannot move.
TEST(NavigationScreen, OneLineKeysHighlightAgainWithoutMoving) {
    struct Case {
        const char* name;
        std::vector<Step> start;
        uint8_t key;
    };
    const Case cases[] = {
        {"UpAtTop", {}, scan_code::up},
        {"DownAtLastLine", {go(99), key(scan_code::down)}, scan_code::down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_session();
        open_document(write_document("nav_search.txt", numbered_lines(100)));
        for (const Step& step : c.start) {
            run(step);
        }
        std::snprintf(search.search_text.data(), search.search_text.size(), "%s", "line 1");
        set_search_active(true);
        for (int column = 0; column < 6; ++column) {
            set_attr(2, column, static_cast<uint8_t>(colours.text_attr));
        }
        const int64_t top = view.top_line;
        machine_log().bios_calls.clear();

        run(key(c.key));

        EXPECT_EQ(view.top_line, top);
        for (const BiosCall& call : machine_log().bios_calls) {
            EXPECT_NE(high(call.regs.ax), 0x06);
            EXPECT_NE(high(call.regs.ax), 0x07);
        }
        for (int column = 0; column < 6; ++column) {
            EXPECT_EQ(attr_at(2, column), colours.highlight_attr) << "column " << column;
        }
        EXPECT_EQ(attr_at(2, 6), colours.text_attr);
    }
}

INSTANTIATE_TEST_SUITE_P(MovingKeys, Navigation, testing::ValuesIn(navigation_cases),
                         [](const testing::TestParamInfo<NavigationCase>& param) { return param.param.name; });

} // namespace
