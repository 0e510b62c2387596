// The help panel: what it draws over the page, and which keys take it away.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "console/display.h"
#include "control/command_loop.h"
#include "document/loader.h"
#include "platform/headless/headless.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "popups/popups.h"
#include "search/search.h"
#include "search/search_state.h"
#include "tests/support/expected_screen.h"
#include "tests/support/session.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

using scan_code::f1, scan_code::f6, scan_code::f10, scan_code::letter_a, scan_code::enter, scan_code::down;

// Opens the help panel over a page of 100 numbered lines and compares whole screens, cell by cell
// with attributes. The expected screen is either painted by hand on a copy of the page, saved
// before the panel opened, or made by a second run with other keys. The state checked, such as
// help_shown, view and screen, is global, so each run begins with a fresh session.
void open_hundred_lines() {
    fresh_session();
    open_document(write_document("hundred.txt", numbered_lines(100)));
}

// The page after these keys, on a fresh viewer of 100 lines.
std::vector<uint16_t> screen_after(const std::vector<uint8_t>& keys) {
    open_hundred_lines();
    // The keys are queued before the loop starts, and the screen is read once it has returned.
    type_scan_codes(keys);
    command_loop();
    return all_cells();
}

// The title flag chooses between the box's title attribute and its plain one.
struct PanelText {
    int row;
    int column;
    bool title;
    std::string text;
};

// Where each text of the panel lands. A description starts where its
// five-character key label left the cursor, in column 15.
const std::vector<PanelText> panel_texts = {
    {3, 11, true, std::string("PEL version 1.0    ") + program_notice},
    {4, 12, false, "Up and down arrow keys - scroll up or down 1 line"},
    {5, 12, false, "Left and right arrow keys - scroll left or right"},
    {6, 12, false, "PgUp, PgDn - scroll up or down 1 screen"},
    {7, 12, false, "Home, End - go to beginning or end of document"},
    {8, 12, false, "Esc - exit the programme"},
    {9, 28, true, " FUNCTION KEYS   "},
    {10, 10, true, " F2  "},
    {10, 15, false, "  -  define string to be sought                  "},
    {11, 10, true, " F3  "},
    {11, 15, false, "  -  find next occurrence of string              "},
    {12, 10, true, " F4  "},
    {12, 15, false, "  -  switch string search off                    "},
    {13, 10, true, " F5  "},
    {13, 15, false, "  -  go to particular line                       "},
    {17, 10, true, " F10 "},
    {17, 15, false, "  -  leave menu                                  "},
    {19, 20, true, " *** Press appropriate function key *** "},
};

TEST(HelpPanel, PaintsEveryTextOfItsTableInABoxOverThePage) {
    // The notice follows 19 characters of version text from column 11, so with 32 of its own the
    // title ends in column 61, inside the box's right edge at 70. The 1 taken off is the
    // terminating zero.
    static_assert(sizeof(program_notice) - 1 == 32);
    for (const bool use_bios : {false, true}) {
        SCOPED_TRACE(use_bios ? "video BIOS" : "video memory");
        open_hundred_lines();
        // Set once the page is up, so that the panel is what gets drawn by the chosen path; both
        // paths must give the same cells.
        screen.use_bios = use_bios;
        // Starting from the page itself means that a cell changed outside the box fails the
        // comparison too.
        std::vector<uint16_t> expected = all_cells();
        paint_box(expected, 2, 3, 20, 70, static_cast<uint8_t>(colours.box_attr));
        for (const PanelText& t : panel_texts) {
            paint_text(expected, t.row, t.column,
                       static_cast<uint8_t>(t.title ? colours.box_title_attr : colours.box_attr), t.text);
        }

        show_help();

        expect_screen(expected, all_cells());
        EXPECT_TRUE(help_shown);
        // The cursor is left just after the last text: row 19, and column 20 + 40 characters = 60.
        // The row is in the high byte of the position word.
        EXPECT_EQ(peek8(bda_segment, bda_cursor_position + 1), 19);
        EXPECT_EQ(peek8(bda_segment, bda_cursor_position), 60);
        EXPECT_EQ(peek16(bda_segment, bda_cursor_shape), 0x2000) << "the panel does not show the cursor";
    }
}

TEST(HelpPanel, CloseHelpGivesBackThePageExactly) {
    open_hundred_lines();
    const char text[] = "ne 2";
    // std::end takes in the terminating zero, so the search text is ended as well.
    std::copy(std::begin(text), std::end(text), search.search_text.begin());
    set_search_active(true);
    page_down();
    const std::vector<uint16_t> page = all_cells();
    // Without a highlighted cell the comparison below could not show that attributes come back
    // along with the characters.
    ASSERT_EQ(attr_at(2, 2), colours.highlight_attr) << "the page has highlights to give back";

    show_help();
    close_help();

    expect_screen(page, all_cells());
    EXPECT_FALSE(help_shown);

    // With the panel gone and the page moved, a second close_help must change nothing; putting the
    // saved page back again would undo the move.
    page_up();
    const std::vector<uint16_t> moved = all_cells();
    close_help();
    expect_screen(moved, all_cells());
}

struct KeyAfterHelp {
    const char* name;
    uint8_t key;
    bool panel_stays;
    // The document line expected at the top afterwards, from 0: still 0 where the key does not
    // scroll, 1 after Down, 21 after PgDn.
    int16_t top_line;
};

class HelpPanelKeys : public testing::TestWithParam<KeyAfterHelp> {};

// A key that leaves the panel up must give the same screen as F1 alone, so it has no effect on the
// page beneath either.
TEST_P(HelpPanelKeys, LeaveThePanelOrTakeItAwayBeforeTheirCommand) {
    const KeyAfterHelp& c = GetParam();
    // Taken away, the panel leaves the page exactly as the key alone makes it.
    const std::vector<uint16_t> expected = c.panel_stays ? screen_after({f1}) : screen_after({c.key});

    // This run has to come second, because help_shown and view below hold the state of the latest
    // session.
    const std::vector<uint16_t> actual = screen_after({f1, c.key});

    expect_screen(expected, actual);
    EXPECT_EQ(help_shown, c.panel_stays);
    EXPECT_EQ(view.top_line, c.top_line);
}

INSTANTIATE_TEST_SUITE_P(KeysOverTheHelpPanel, HelpPanelKeys,
                         testing::Values(KeyAfterHelp{"F1Again", f1, true, 0}, KeyAfterHelp{"F6", f6, true, 0},
                                         KeyAfterHelp{"Letter", letter_a, true, 0},
                                         KeyAfterHelp{"Enter", enter, true, 0}, KeyAfterHelp{"F10", f10, false, 0},
                                         KeyAfterHelp{"PgDn", scan_code::page_down, false, 21},
                                         KeyAfterHelp{"Down", down, false, 1}),
                         [](const testing::TestParamInfo<KeyAfterHelp>& key) { return key.param.name; });

} // namespace
