// The search commands: which line F2 and F3 find, where the page then
// begins, when the search is on, and what a failed search leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/display.h"
#include "control/command_loop.h"
#include "control/reading.h"
#include "document/line_table.h"
#include "platform/headless/headless.h"
#include "platform/pc/code_pages.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_memory.h"
#include "search/search.h"
#include "search/search_state.h"
#include "tests/support/expected_screen.h"
#include "tests/support/machine_log.h"
#include "tests/support/session.h"
#include "tests/support/watching_presenter.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

using scan_code::f2, scan_code::f3, scan_code::f4, scan_code::up, scan_code::down, scan_code::page_down;

constexpr uint16_t shown_cursor = 0x0607; // the machine's shape at start
constexpr uint16_t hidden_cursor = 0x2000;

const std::string hundred = numbered_lines(100);

// Begins a new session each time, so flags and search state have to be set after this call, not
// before.
void open_text(const std::string& content) {
    fresh_session();
    open_document(write_document("searched.txt", content));
}

void set_search_text(const std::string& text) {
    search.search_text.fill('\0');
    std::memcpy(search.search_text.data(), text.data(), text.size());
}

// The view with index `top` on the first text row; the last line can only
// get there by a step down.
void place_top(int16_t top) {
    // A target equal to the last line number does not move the view. For index 99 of 100 lines the
    // code therefore goes to target 99, which shows index 98 at the top, and steps down once.
    // Index 0 is left out, so a document with a single line takes the ordinary path.
    const bool last = top > 0 && top == line_table.line_count - 1;
    go_to_target(static_cast<int16_t>(last ? top : top + 1));
    if (last) {
        line_down();
    }
}

// Looks through every glimpse the watcher has kept, so once the notice has appeared the answer
// stays true for that watcher. Tests that search several times rely on this.
bool notice_seen(const WatchingPresenter& watcher) {
    for (const Glimpse& g : watcher.glimpses) {
        std::string text;
        // The notice is 35 characters long and begins at row 13, column 20, so it ends at column
        // 54. Only the low byte of each cell, the character, is compared; the colours do not
        // matter here.
        for (int column = 20; column < 55; ++column) {
            text += static_cast<char>(
                low(g.cells[static_cast<std::size_t>(13) * static_cast<std::size_t>(screen_columns()) +
                            static_cast<std::size_t>(column)]));
        }
        if (text == "String not found before end of file") {
            return true;
        }
    }
    return false;
}

// The high byte of a cell is its attribute. The whole screen is looked at, not just the text rows.
bool any_highlight() {
    for (const uint16_t cell : all_cells()) {
        if (high(cell) == colours.highlight_attr) {
            return true;
        }
    }
    return false;
}

struct ScanCase {
    const char* name;
    // A pointer to a string at namespace scope, which lives as long as the test program, so the
    // copies made of the parameters stay valid.
    const std::string* document;
    int16_t start_top;
    bool next; // F3 with the search on; otherwise F2 from the search off
    const char* text;
    // Index from 0 of the line on the first text row afterwards.
    int16_t top_line;
    // Counted from 1, so usually one more than the top. A match on the last line is the exception:
    // index 99 of 100 lines gives target 99 and top 98. After a search that finds nothing it is
    // the line count plus one, 101 for a hundred lines, while the top stays put.
    int16_t target_line;
    // A failed F2 turns the search off, whereas a failed F3 leaves it on.
    bool active;
    bool notice;
};

// Its single line is both first and last. A match there gives target 0, and F3 has no line below
// the top to look at.
const std::string one_line = "only line\n";
const std::string empty;

class Scan : public testing::TestWithParam<ScanCase> {};

// Drives the search functions directly, without the command loop. The F3 branch sets the text and
// the active flag by hand, because find_next does nothing while the search is off; the F2 branch
// feeds the text through redirected input as a user would.
TEST_P(Scan, FindsTheLineAndSetsTheTarget) {
    const ScanCase& c = GetParam();
    open_text(*c.document);
    place_top(c.start_top);
    WatchingPresenter watcher;
    if (c.next) {
        set_search_text(c.text);
        set_search_active(true);
        find_next();
    } else {
        watcher.redirected_input = std::string(c.text) + "\n";
        ask_search();
        // The entered text is kept even when the search fails.
        EXPECT_STREQ(search.search_text.data(), c.text);
    }

    EXPECT_EQ(view.top_line, c.top_line);
    EXPECT_EQ(view.target_line, c.target_line);
    EXPECT_EQ(search.search_active, c.active);
    EXPECT_EQ(notice_seen(watcher), c.notice);
    // A document without lines has no entry to compare with, and indexing the table would run past
    // its end.
    if (line_table.line_count > 0) {
        const std::string top = line_table.lines[static_cast<std::size_t>(c.top_line)];
        EXPECT_EQ(row_text(2).substr(0, top.size() + 1), top + " ");
    }
}

INSTANTIATE_TEST_SUITE_P(
    SearchFromTheTopLine, Scan,
    testing::Values(ScanCase{"MatchOnTheTopLine", &hundred, 21, false, "line 22", 21, 22, true, false},
                    ScanCase{"MatchFurtherDown", &hundred, 0, false, "line 57", 56, 57, true, false},
                    ScanCase{"MatchOnTheLastLine", &hundred, 0, false, "line 100", 98, 99, true, false},
                    ScanCase{"NoMatch", &hundred, 21, false, "chapter", 21, 101, false, true},
                    ScanCase{"MatchesOnlyAboveTheTop", &hundred, 60, false, "line 5", 60, 101, false, true},
                    ScanCase{"CapitalsAgainstLowerCase", &hundred, 0, false, "LINE 5", 0, 101, false, true},
                    ScanCase{"TabNeverFound", &hundred, 0, false, "line\t5", 0, 101, false, true},
                    ScanCase{"EmptyTextKeepsTheTop", &hundred, 21, false, "", 21, 22, true, false},
                    ScanCase{"EmptyTextOnTheLastLine", &hundred, 99, false, "", 98, 99, true, false},
                    ScanCase{"OneLineDocument", &one_line, 0, false, "line", 0, 0, true, false},
                    ScanCase{"EmptyDocument", &empty, 0, false, "x", 0, 1, false, true},
                    ScanCase{"EmptyDocumentEmptyText", &empty, 0, false, "", 0, 1, false, true},
                    ScanCase{"NextBelowTheTop", &hundred, 4, true, "line 5", 49, 50, true, false},
                    ScanCase{"NextNoneBelow", &hundred, 59, true, "line 5", 59, 101, true, true},
                    ScanCase{"NextOnTheLastLineAgain", &hundred, 98, true, "line 100", 98, 99, true, false},
                    ScanCase{"NextEmptyTextStepsDown", &hundred, 21, true, "", 22, 23, true, false},
                    ScanCase{"NextEmptyTextStopsAtLastButOne", &hundred, 98, true, "", 98, 99, true, false},
                    ScanCase{"NextInAOneLineDocument", &one_line, 0, true, "line", 0, 2, true, true}),
    [](const testing::TestParamInfo<ScanCase>& scan) { return scan.param.name; });

TEST(Search, NextAfterAMatchOnTheLastLineStaysWithoutANotice) {
    open_text(hundred);
    WatchingPresenter watcher;
    watcher.redirected_input = "line 100\n";
    type_scan_codes({f2});
    command_loop();
    ASSERT_EQ(view.top_line, 98);
    const std::vector<uint16_t> found = all_cells();

    type_scan_codes({f3, f3, f3});
    command_loop();

    EXPECT_EQ(view.top_line, 98);
    EXPECT_FALSE(notice_seen(watcher));
    expect_screen(found, all_cells());
    EXPECT_EQ(attr_at(3, 0), colours.highlight_attr);
}

TEST(Search, FailedSearchLeavesTheScreenAsItWasHighlightsIncluded) {
    open_text(hundred);
    WatchingPresenter watcher;
    watcher.redirected_input = "line 5\nchapter\n";
    type_scan_codes({f2});
    command_loop();
    ASSERT_EQ(view.top_line, 4);
    // Without highlights on the page, the comparison after the failed search could not show that
    // they are given back.
    ASSERT_TRUE(any_highlight());
    const std::vector<uint16_t> before = all_cells();

    type_scan_codes({f2});
    command_loop();

    EXPECT_TRUE(notice_seen(watcher));
    expect_screen(before, all_cells());
    EXPECT_FALSE(search.search_active);
    EXPECT_STREQ(search.search_text.data(), "chapter");

    // A page move draws the text anew, now with the search off, so the old highlights must go.
    type_scan_codes({page_down});
    command_loop();
    EXPECT_FALSE(any_highlight()) << "the next redraw has no highlights";
}

TEST(Search, PromptShowsTheCursorOnlyWhileTyping) {
    open_text(hundred);
    const std::vector<uint16_t> page = all_cells();
    WatchingPresenter watcher;
    pc.stdin_is_console = true;
    watcher.script = {[] { type_text("line 5"); }, [] { type_text("\r"); }};
    type_scan_codes({f2});

    command_loop();

    ASSERT_GE(watcher.glimpses.size(), 3u);
    std::vector<uint16_t> prompt = page;
    paint_box(prompt, 6, 3, 20, 70, static_cast<uint8_t>(colours.box_attr));
    // The title takes 26 characters from column 10, the blank after it lands on column 36 in the
    // box's own colour, and typing begins at column 37.
    paint_text(prompt, 13, 10, static_cast<uint8_t>(colours.box_title_attr), "Enter string to highlight ");
    paint_text(prompt, 13, 36, static_cast<uint8_t>(colours.box_attr), " ");
    const Glimpse& before_typing = watcher.glimpses[0];
    EXPECT_TRUE(before_typing.line_input);
    expect_screen(prompt, before_typing.cells);
    EXPECT_EQ(before_typing.cursor_row, 13);
    EXPECT_EQ(before_typing.cursor_column, 37);
    EXPECT_EQ(before_typing.cursor_shape, shown_cursor);

    paint_text(prompt, 13, 37, static_cast<uint8_t>(colours.box_attr), "line 5");
    expect_screen(prompt, watcher.glimpses[1].cells);
    EXPECT_EQ(watcher.glimpses[1].cursor_shape, shown_cursor);

    EXPECT_EQ(watcher.glimpses[2].cursor_shape, hidden_cursor);
    EXPECT_EQ(view.top_line, 4);
    EXPECT_EQ(screen.saved_cursor, static_cast<int16_t>(shown_cursor));
}

// Typed lines far longer than the prompts take: 79 characters are kept,
// and the next prompt starts on the next line.
TEST(Search, ThousandCharacterLineKeepsSeventyNineCharacters) {
    const std::string long_line(1000, 'q');
    // The row of 79 letters is the thirtieth of 100 lines, index 29. It can be found only if the
    // entry was cut to 79 characters or fewer; with 80 kept, no line would match. The check of the
    // stored text settles the exact length.
    const std::string document = numbered_lines(29) + std::string(79, 'q') + "\n" + numbered_lines(70);
    for (const bool console : {false, true}) {
        SCOPED_TRACE(console ? "console" : "redirected");
        open_text(document);
        pc.stdin_is_console = console;
        type_scan_codes({f2});
        if (console) {
            type_text(long_line + "\r");
        } else {
            headless().redirected_input = long_line + "\n";
        }
        command_loop();

        EXPECT_EQ(std::string(search.search_text.data()), std::string(79, 'q'));
        EXPECT_EQ(view.top_line, 29);
        EXPECT_TRUE(search.search_active);
    }
}

TEST(Search, EndOfInputSearchesForTheLastTextAgain) {
    for (const bool console : {false, true}) {
        SCOPED_TRACE(console ? "console" : "redirected");
        open_text(hundred);
        pc.stdin_is_console = console;
        if (console) {
            // At the console, keys and text share one queue, so each text has to be queued right
            // after the F2 that reads it.
            type_scan_codes({f2});
            type_text("line 5\r");
            type_scan_codes({page_down, f2});
            type_text("\x1A");
        } else {
            // There are two F2 presses but one line of input, so the second prompt reads the end
            // of the stream.
            type_scan_codes({f2, page_down, f2});
            headless().redirected_input = "line 5\n";
        }
        command_loop();

        EXPECT_STREQ(search.search_text.data(), "line 5");
        EXPECT_EQ(view.top_line, 49) << "the second F2 looked for \"line 5\" from line 26";
    }
}

// F2 and F4 first leave a text behind with the search off. That is the state in which both
// functions have to return without touching the view, the screen or the BIOS.
TEST(Search, NextAndOffDoNothingWhileTheSearchIsOff) {
    open_text(hundred);
    headless().redirected_input = "line 5\n";
    type_scan_codes({f2, page_down, f4});
    command_loop();
    ASSERT_FALSE(search.search_active);
    const std::vector<uint16_t> page = all_cells();
    // A copy of the whole view state, so that later changes to `view` do not reach it.
    const ViewState view_before = view;
    const std::size_t calls = machine_log().bios_calls.size();

    // Called directly, because the command loop might make BIOS calls of its own and spoil the
    // count.
    find_next();
    search_off();

    EXPECT_EQ(machine_log().bios_calls.size(), calls) << "nothing drawn, nothing asked of the BIOS";
    expect_screen(page, all_cells());
    EXPECT_EQ(view.top_line, view_before.top_line);
    EXPECT_EQ(view.target_line, view_before.target_line);
    EXPECT_FALSE(search.search_active);
}

TEST(Search, OffRedrawsTheSamePageWithoutHighlights) {
    open_text(hundred);
    headless().redirected_input = "ne 2\n";
    type_scan_codes({f2, down, down, down});
    command_loop();
    ASSERT_EQ(view.top_line, 4);
    ASSERT_TRUE(any_highlight());
    std::vector<uint16_t> plain = all_cells();
    // Builds the expected page from the current one: highlighted cells get the plain text
    // attribute and keep their characters.
    for (uint16_t& cell : plain) {
        if (high(cell) == colours.highlight_attr) {
            cell = word(static_cast<uint8_t>(colours.text_attr), low(cell));
        }
    }

    type_scan_codes({f4});
    command_loop();

    expect_screen(plain, all_cells());
    EXPECT_EQ(view.top_line, 4);
    EXPECT_EQ(view.target_line, 5);
    EXPECT_STREQ(search.search_text.data(), "ne 2");
}

struct RepaintCase {
    const char* name;
    // Index from 0, placed before the key is pressed; 99 is the last line, which place_top reaches
    // by its extra step.
    int16_t start_top;
    uint8_t key;
    int16_t top_line;
};

class Repaint : public testing::TestWithParam<RepaintCase> {};

// Every line holds "line" in columns 0 to 3; with the highlights wiped
// first, only the key's own painting can bring them back.
TEST_P(Repaint, OneLineMovesPaintEveryOccurrenceAgain) {
    const RepaintCase& c = GetParam();
    open_text(hundred);
    set_search_text("line");
    set_search_active(true);
    place_top(c.start_top);
    // Overwrites only the attributes of the 21 text rows. This has to follow place_top, whose own
    // drawing would put the highlights back.
    for (int row = 2; row <= 22; ++row) {
        for (int column = 0; column < 80; ++column) {
            // A cell takes two bytes, the character first and its attribute after it. Row 2,
            // column 0 begins at (2 * 80 + 0) * 2 = 320, so its attribute is at 321.
            const auto offset = static_cast<uint16_t>((row * 80 + column) * 2);
            poke8(colour_video_segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(colours.text_attr));
        }
    }

    type_scan_codes({c.key});
    command_loop();

    ASSERT_EQ(view.top_line, c.top_line);
    for (int row = 2; row <= 22; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        // With the last line at the top, top and bottom are both 99 and only row 2 holds a line;
        // the rows under it must stay plain. In the middle of the document the difference is 20
        // and all 21 rows hold one.
        const bool has_line = row - 2 <= view.bottom_line - view.top_line;
        for (int column = 0; column < 80; ++column) {
            // "line" covers columns 0 to 3. Moves that cannot go further, Up at the top and Down
            // on the last line, must repaint it too.
            const bool painted = has_line && column < 4;
            EXPECT_EQ(attr_at(row, column), painted ? colours.highlight_attr : colours.text_attr) << column;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OneLineMoves, Repaint,
                         testing::Values(RepaintCase{"UpAtTheTop", 0, up, 0}, RepaintCase{"UpInTheMiddle", 10, up, 9},
                                         RepaintCase{"DownInTheMiddle", 10, down, 11},
                                         RepaintCase{"DownOnTheLastLine", 99, down, 99}),
                         [](const testing::TestParamInfo<RepaintCase>& key) { return key.param.name; });

} // namespace

namespace {

// With -i, in each mode: the lines F2 and F3 find, one after the other, for
// texts with and without capitals and with CP437's letters beyond ASCII;
// the highlight paints each occurrence in its own characters. Without -i,
// the search tells capitals from small letters.
TEST(IgnoreCase, SmartCaseFindsLettersInEitherCaseInEveryMode) {
    // Five lines at indexes 0 to 4, with the accented letters as single CP437 bytes. The literal
    // is split after \x9a because the letters b and e are hex digits and would otherwise be read
    // as part of the escape.
    const std::string bytes = "plain line\n"
                              "export HISTFILE=~/.bash_history\n"
                              "HistFile again\n"
                              "CAF\x90 and \x9a"
                              "ber\n"
                              "caf\x82 histfile\n";
    // The same lines in UTF-8, for -u.
    const std::string utf8 = "plain line\n"
                             "export HISTFILE=~/.bash_history\n"
                             "HistFile again\n"
                             "CAF\xc3\x89 and \xc3\x9c"
                             "ber\n"
                             "caf\xc3\xa9 histfile\n";
    // The texts stay in CP437 in every mode, even when the document is UTF-8. With -i, a text
    // without capitals matches either case, so "histfile" finds indexes 1, 2 and 4, while a
    // capital makes the match exact and "HistFile" finds only index 2. The rule covers accented
    // letters too: the small one in "caf\x82" also finds its capital at index 3.
    const struct {
        const char* text;
        bool either_case;
        // Indexes of the matching lines in the order they are found. They equal the top line
        // except for index 4, the last line, which appears with top 3.
        std::vector<int64_t> tops; // the top line after F2, then after each F3 until none is found
    } cases[] = {
        {"histfile", true, {1, 2, 4}},
        {"HistFile", true, {2}},
        {"HISTFILE", true, {1}},
        {"caf\x82", true, {3, 4}},
        {"CAF\x90", true, {3}},
        {"\x81"
         "ber",
         true,
         {3}},
        {"histfile", false, {4}},
        {"caf\x82", false, {4}},
        {"e=~/", true, {1}},
    };
    for (const char* mode : {"default", "-L", "-u", "-L -u"}) {
        const bool large = std::strstr(mode, "-L") != nullptr;
        const bool decoding = std::strstr(mode, "-u") != nullptr;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << mode << ": " << c.text << (c.either_case ? " with -i" : ""));
            // The new session comes first, then the mode and the case rule, and the document is
            // opened last, so that it is read under the chosen settings.
            fresh_session();
            reading.large = large;
            reading.utf8 = decoding;
            // The table of small letters turns the either-case rule on; a null pointer means an
            // exact search.
            search_in_either_case(c.either_case ? &find_code_page(437)->small_letters : nullptr);
            open_document(write_document("cases.txt", decoding ? utf8 : bytes));
            WatchingPresenter watcher;
            watcher.redirected_input = std::string(c.text) + "\n";
            ask_search();
            // Round 0 checks what ask_search found; each later round makes one find_next before
            // checking.
            for (std::size_t k = 0; k < c.tops.size(); ++k) {
                if (k > 0) {
                    find_next();
                }
                // A match on the last line is shown on the second text row.
                EXPECT_EQ(view.top_line, c.tops[k] == 4 ? 3 : c.tops[k]) << "find " << k;
                // The watcher keeps its glimpses across the rounds, so this also covers the finds
                // before this one.
                EXPECT_FALSE(notice_seen(watcher)) << "find " << k;
            }
            // After a match on the last line, F3 finds it again, silently.
            find_next();
            // If the last match was index 4, the top is 3 and the extra F3 starts on index 4
            // again, so no notice may appear. After any other last match nothing is left below and
            // the notice must show.
            EXPECT_EQ(notice_seen(watcher), c.tops.back() != 4) << "no more";
        }
    }
}

// One line holds the word in three spellings, and the small-letter text matches all of them. The
// characters on the row must be the document's own, not those of the search text.
TEST(IgnoreCase, TheHighlightKeepsTheCharactersOfEachOccurrence) {
    fresh_session();
    search_in_either_case(&find_code_page(437)->small_letters);
    open_document(write_document("painted.txt", "Caf\x90, CAF\x90 and caf\x82.\n"));
    WatchingPresenter watcher;
    watcher.redirected_input = "caf\x82\n";
    ask_search();

    EXPECT_EQ(row_text(2, 0, 20), "Caf\x90, CAF\x90 and caf\x82.");
    // Turns the attributes into a string of x and dot, so that a failure shows which columns
    // differ. The words cover columns 0 to 3, 6 to 9 and 15 to 18; the commas, blanks and full
    // stop between and after them stay plain.
    std::string painted;
    for (int column = 0; column < 20; ++column) {
        painted += attr_at(2, column) == colours.highlight_attr ? 'x' : '.';
    }
    EXPECT_EQ(painted, "xxxx..xxxx.....xxxx.");
}

} // namespace
