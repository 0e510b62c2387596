// The screen taking a new size between two commands: the layout of a run
// started at that size, the top line kept unless the page would run past
// the end, the help panel put up again, and a new size that comes during a
// prompt or a notice taken only once it has ended.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/display.h"
#include "control/command_loop.h"
#include "control/frame.h"
#include "control/reading.h"
#include "control/startup.h"
#include "document/line_table.h"
#include "platform/headless/headless.h"
#include "platform/pc/pc.h"
#include "platform/pc/video_memory.h"
#include "popups/popups.h"
#include "search/search_state.h"
#include "tests/support/expected_screen.h"
#include "tests/support/session.h"
#include "tests/support/watching_presenter.h"
#include "viewport/view_state.h"

namespace {

constexpr uint8_t f1 = 0x3B, f2 = 0x3C, f3 = 0x3D, f5 = 0x3F, f10 = 0x44, end = 0x4F, right = 0x4D, down = 0x50;

// Every seventh line holds "needle"; every fifth is long enough to show a
// shift by 60 columns.
std::string document(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) {
        text += "line " + std::to_string(n) + (n % 7 == 0 ? " needle" : "") +
                (n % 5 == 0 ? std::string(70, '-') + " tail " + std::to_string(n) : "") + "\n";
    }
    return text;
}

// One step of a session: a key, or a line typed at a prompt.
struct Step {
    uint8_t key;
    const char* text;
};

void type(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        if (s.text != nullptr) {
            type_text(s.text);
        } else {
            type_scan_codes({s.key});
        }
    }
}

// What the session ends on: the cells and the records a run started at the
// same size must agree with.
struct Outcome {
    int rows, columns;
    std::vector<uint16_t> cells;
    ScreenInfo screen_then;
    ViewState view_then;
    int16_t footer_column_then;
    bool help;
};

Outcome outcome() { return {screen_rows(), screen_columns(), all_cells(), screen, view, footer_column, help_shown}; }

void expect_same(const Outcome& want, const Outcome& got) {
    ASSERT_EQ(got.rows, want.rows);
    ASSERT_EQ(got.columns, want.columns);
    expect_screen(want.cells, got.cells);
    EXPECT_EQ(got.screen_then.last_row, want.screen_then.last_row);
    EXPECT_EQ(got.screen_then.columns, want.screen_then.columns);
    EXPECT_EQ(got.screen_then.screen_bytes, want.screen_then.screen_bytes);
    EXPECT_EQ(got.view_then.top_line, want.view_then.top_line);
    EXPECT_EQ(got.view_then.bottom_line, want.view_then.bottom_line);
    EXPECT_EQ(got.view_then.page_height, want.view_then.page_height);
    EXPECT_EQ(got.view_then.left_column, want.view_then.left_column);
    EXPECT_EQ(got.view_then.first_shown, want.view_then.first_shown);
    EXPECT_EQ(got.view_then.last_shown, want.view_then.last_shown);
    EXPECT_EQ(got.view_then.lines_label_column, want.view_then.lines_label_column);
    EXPECT_EQ(got.footer_column_then, want.footer_column_then);
    EXPECT_EQ(got.help, want.help);
}

// The document's name, and the code page the title names.
struct Naming {
    const char* name = "doc.txt";
    int16_t code_page = 437;
};

// A run started at the size, the steps typed, up to the wait after them.
Outcome started_at(ScreenSize size, const std::string& text, const std::vector<Step>& steps, Naming naming = {}) {
    fresh_session(size.columns, size.rows);
    pc.stdin_is_console = true;
    reading.code_page = naming.code_page;
    open_document(write_document(naming.name, text));
    type(steps);
    command_loop();
    return outcome();
}

// A run started at 80 x 25, the steps typed, and then the display taking
// the sizes in turn, each while the viewer waits for a key.
Outcome resized_to(const std::vector<ScreenSize>& sizes, const std::string& text, const std::vector<Step>& steps,
                   Naming naming = {}) {
    fresh_session(80, 25);
    pc.stdin_is_console = true;
    reading.code_page = naming.code_page;
    open_document(write_document(naming.name, text));
    type(steps);
    headless().display_sizes.assign(sizes.begin(), sizes.end());
    command_loop();
    EXPECT_TRUE(nothing_beside_the_screen());
    return outcome();
}

struct LayoutCase {
    const char* name;
    std::vector<ScreenSize> sizes; // the last is the size of the run it must equal
    std::vector<Step> steps;
};

const std::vector<Step> browsing = {{down, nullptr}, {down, nullptr}, {right, nullptr}};
const std::vector<Step> searching = {{f2, nullptr}, {0, "needle\r"}, {f3, nullptr}, {down, nullptr}};

const LayoutCase layout_cases[] = {
    {"wider and taller", {{100, 30}}, browsing},
    {"the largest screen", {{132, 50}}, searching},
    {"one row less", {{80, 24}}, searching},
    {"smaller than the layout is made for", {{60, 20}}, browsing},
    {"a run of sizes", {{100, 30}, {132, 50}, {40, 10}, {80, 24}}, searching},
    {"the same size", {{80, 25}}, searching},
};

TEST(ScreenSize, GivesTheScreenOfARunStartedAtTheNewSize) {
    const std::string text = document(200);
    for (const LayoutCase& c : layout_cases) {
        SCOPED_TRACE(c.name);
        const Outcome want = started_at(c.sizes.back(), text, c.steps);
        expect_same(want, resized_to(c.sizes, text, c.steps));
    }
}

TEST(ScreenSize, TheLastOfSizesOfferedTogetherWins) {
    const std::string text = document(200);
    const Outcome want = started_at({100, 30}, text, searching);
    fresh_session(80, 25);
    pc.stdin_is_console = true;
    open_document(write_document("doc.txt", text));
    type(searching);
    for (const ScreenSize size : {ScreenSize{132, 50}, ScreenSize{40, 10}, ScreenSize{100, 30}}) {
        offer_screen_size(size);
    }
    command_loop();
    expect_same(want, outcome());
}

// A long name is cut for the code page at one width and not at the other.
TEST(ScreenSize, TheTitleNamesTheCodePageForTheNewWidth) {
    const std::string text = document(200);
    const Naming naming = {"a-document-whose-name-is-long-enough.txt", 866};
    for (const ScreenSize size : {ScreenSize{132, 50}, ScreenSize{80, 24}}) {
        SCOPED_TRACE(size.columns);
        const Outcome want = started_at(size, text, browsing, naming);
        expect_same(want, resized_to({{100, 30}, size}, text, browsing, naming));
    }
}

// Beyond 132 x 50 the viewer keeps to the top left corner; the rest of the
// screen stays blank.
TEST(ScreenSize, ALargerScreenIsUsedFromItsTopLeftCorner) {
    const std::string text = document(200);
    const std::vector<Step> steps = {{down, nullptr}, {f1, nullptr}};
    const Outcome want = started_at({132, 50}, text, steps);
    const Outcome got = resized_to({{200, 60}}, text, steps);
    ASSERT_EQ(got.columns, 200);
    for (int row = 0; row < 60; ++row) {
        for (int column = 0; column < 200; ++column) {
            const auto at = [&](std::size_t width) { return std::size_t(row) * width + std::size_t(column); };
            const uint16_t cell = got.cells[at(200)];
            if (row < 50 && column < 132) {
                ASSERT_EQ(cell, want.cells[at(132)]) << row << "," << column;
            } else {
                ASSERT_EQ(cell, 0x0720) << row << "," << column;
            }
        }
    }
    EXPECT_EQ(got.screen_then.columns, 132);
    EXPECT_EQ(got.screen_then.last_row, 49);
    EXPECT_EQ(got.screen_then.screen_bytes, 50 * 132 * 2);
}

struct TopLineCase {
    const char* name;
    std::vector<uint8_t> keys;
    ScreenSize size;
    int lines;
    int16_t top_line, page_height;
};

const TopLineCase top_line_cases[] = {
    {"End on a taller screen gives its End", {end}, {100, 30}, 100, 74, 26},
    {"End on a lower screen keeps the top line", {end}, {80, 24}, 100, 79, 20},
    {"the last two lines alone become the End page", std::vector<uint8_t>(98, down), {80, 24}, 100, 80, 20},
    {"a page within the document stays", {down, down}, {80, 50}, 100, 2, 46},
    {"a short document fills a lower screen", {}, {80, 10}, 10, 0, 6},
    {"a short document scrolled down comes back whole", {down, down, down}, {80, 50}, 10, 0, 10},
    {"an empty document", {}, {100, 30}, 0, 0, 0},
};

TEST(ScreenSize, KeepsTheTopLineUnlessThePageWouldRunPastTheEnd) {
    for (const TopLineCase& c : top_line_cases) {
        SCOPED_TRACE(c.name);
        fresh_session(80, 25);
        open_document(write_document("top.txt", document(c.lines)));
        type_scan_codes(c.keys);
        headless().display_sizes = {c.size};
        command_loop();

        EXPECT_EQ(view.top_line, c.top_line);
        EXPECT_EQ(view.page_height, c.page_height);
        EXPECT_EQ(view.bottom_line, c.top_line + c.page_height - 1);
        EXPECT_EQ(view.first_shown, c.top_line + 1);
        EXPECT_EQ(view.last_shown, c.top_line + c.page_height);
        if (c.lines > 0) {
            const std::string first = "line " + std::to_string(c.top_line + 1);
            EXPECT_EQ(row_text(2, 0, static_cast<int>(first.size()) + 1).substr(0, first.size()), first);
            EXPECT_FALSE(std::isdigit(char_at(2, static_cast<int>(first.size())))) << "the page starts at the top line";
        }
    }
}

TEST(ScreenSize, TheHelpPanelIsPutUpAgainOverTheNewScreen) {
    const std::string text = document(200);
    const std::vector<Step> steps = {{down, nullptr}, {f1, nullptr}};
    const Outcome want = started_at({100, 30}, text, steps);
    const Outcome got = resized_to({{100, 30}}, text, steps);
    EXPECT_EQ(got.help, 1);
    expect_same(want, got);

    type_scan_codes({f10});
    command_loop();
    const Outcome closed = outcome();
    expect_same(started_at({100, 30}, text, {{down, nullptr}}), closed);
}

// What the watching presenter does at a wait: offer a new size, or type.
struct PromptCase {
    const char* name;
    std::vector<Step> before;                // typed before the run
    std::vector<std::vector<Step>> at_waits; // typed at each wait; empty: the new size comes
};

const PromptCase prompt_cases[] = {
    {"the go-to-line prompt", {{f5, nullptr}, {0, "5"}}, {{}, {{0, "0\r"}}}},
    {"the search prompt", {{f2, nullptr}}, {{{0, "nee"}}, {}, {{0, "dle\r"}}}},
    {"the not-found notice", {{f2, nullptr}, {0, "haystack\r"}}, {{}, {{0, " "}}}},
};

TEST(ScreenSize, ANewSizeDuringAPromptOrANoticeWaitsForItsEnd) {
    const std::string text = document(200);
    for (const PromptCase& c : prompt_cases) {
        SCOPED_TRACE(c.name);
        std::vector<Step> all = c.before;
        for (const auto& typed : c.at_waits) {
            all.insert(all.end(), typed.begin(), typed.end());
        }
        const Outcome want = started_at({100, 30}, text, all);

        fresh_session(80, 25);
        pc.stdin_is_console = true;
        open_document(write_document("doc.txt", text));
        type(c.before);
        WatchingPresenter watching;
        for (const auto& typed : c.at_waits) {
            watching.script.emplace_back([typed] {
                if (typed.empty()) {
                    offer_screen_size({100, 30});
                } else {
                    type(typed);
                }
            });
        }
        command_loop();

        // The waits of the pop-up saw its screen unchanged by the new size.
        ASSERT_GE(watching.glimpses.size(), c.at_waits.size());
        for (std::size_t k = 1; k < c.at_waits.size(); ++k) {
            if (c.at_waits[k - 1].empty()) {
                EXPECT_EQ(watching.glimpses[k].cells.size(), 80u * 25u) << "the wait after the new size came";
                EXPECT_EQ(watching.glimpses[k].cells, watching.glimpses[k - 1].cells);
            }
        }
        expect_same(want, outcome());
    }
}

TEST(ScreenSize, ANewSizeAtTheFileNamePromptWaitsForTheFirstCommand) {
    const std::string text = document(200);
    const std::string path = write_document("named.txt", text);
    fresh_session(100, 30);
    open_document(path);
    const Outcome want = outcome();

    fresh_session(80, 25);
    pc.stdin_is_console = true;
    WatchingPresenter watching;
    watching.script = {[] { offer_screen_size({100, 30}); }, [path] { type_text(path + "\r"); }};
    run_viewer("");

    ASSERT_GE(watching.glimpses.size(), 3u);
    EXPECT_EQ(watching.glimpses[1].cells, watching.glimpses[0].cells) << "the prompt stays as it was";
    expect_screen(want.cells, watching.glimpses.back().cells);
}

} // namespace
