// The keys a click stands for, on the screens the viewer draws: the legend,
// the title's range field and the help panel's key names, and none for the
// document's own words, however much they look like the legend; the keys
// of a scroll.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/pointer_keys.h"
#include "popups/popups.h"
#include "tests/support/session.h"

namespace {

// Lines that look like the legend and the help panel, and a table whose
// cells hold key names, on the first page.
const std::string decoys = "Esc: exit   Home  End  PgUp  PgDn\n"
                           "F1: Help   F10\n"
                           "\xDA\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF\n"
                           "\xB3 End \xB3 F5 \xB3\n"
                           "\xB3 Esc: exit                                                                   \xB3\n" +
                           numbered_lines(100);

void open_decoys(int columns = 80) {
    fresh_session(columns);
    open_document(write_document("decoys.txt", decoys));
}

// A click on the cell `offset` cells into the first `text` on the row.
struct Click {
    int row;
    std::string text;
    int offset;
    std::optional<uint16_t> key;
};

void expect_keys(const std::vector<Click>& clicks) {
    for (const Click& click : clicks) {
        const std::size_t at = row_text(click.row).find(click.text);
        ASSERT_NE(at, std::string::npos) << "no \"" << click.text << "\" on row " << click.row;
        const int column = static_cast<int>(at) + click.offset;
        EXPECT_EQ(key_for_click(click.row, column), click.key)
            << "row " << click.row << ", column " << column << ", in \"" << click.text << "\"";
    }
}

TEST(PointerKeys, TheLegendAndTheRangeField) {
    open_decoys();
    expect_keys({
        {24, "Esc:", 0, pc_key::escape},
        {24, "Esc:", 3, pc_key::escape},
        {24, "exit", 3, pc_key::escape},
        {24, "Home", 2, pc_key::home},
        {24, "End", 0, pc_key::end},
        {24, "PgUp", 3, pc_key::page_up},
        {24, "PgDn", 1, pc_key::page_down},
        {24, "F1:", 1, pc_key::f1},
        {24, "Help", 0, pc_key::f1},
        {24, ": Help", 1, pc_key::f1},
        {24, "Cursor", 2, std::nullopt},
        {24, "arrows", 0, std::nullopt},
        {24, "exit   Home", 5, std::nullopt}, // the gap between two items
        {0, "Lines", 0, pc_key::f5},
        {0, "to", 1, pc_key::f5},
        {0, " of", 0, pc_key::f5},
        {0, "105", 2, pc_key::f5},
        {0, "DECOYS", 0, std::nullopt},
        {0, "  Lines", 0, std::nullopt},
        {1, "\xCD\xCD", 0, std::nullopt}, // the rule
    });
    EXPECT_EQ(key_for_click(24, 80), std::nullopt);
    EXPECT_EQ(key_for_click(25, 0), std::nullopt);
    EXPECT_EQ(key_for_click(-1, 0), std::nullopt);
}

// On a wider screen the legend is centred, and what is left of the
// progress line stays beside it: "PEL Esc: exit".
TEST(PointerKeys, TheLegendOfAWideScreen) {
    open_decoys(97);
    expect_keys({
        {24, "PEL", 0, std::nullopt},
        {24, "exit", 2, pc_key::escape},
        {24, "Esc:", 1, pc_key::escape},
        {24, "Help", 3, pc_key::f1},
        {0, "Lines", 4, pc_key::f5},
    });
}

TEST(PointerKeys, TheDocumentsWordsStandForNothing) {
    open_decoys();
    expect_keys({
        {2, "Esc:", 0, std::nullopt},
        {2, "exit", 0, std::nullopt},
        {2, "PgDn", 0, std::nullopt},
        {3, "F1", 0, std::nullopt},
        {3, "F10", 0, std::nullopt},
        {5, "End", 0, std::nullopt},
        {5, "F5", 0, std::nullopt}, // a table's frame in the text's own colours is no box
        {6, "Esc", 0, std::nullopt},
    });
}

TEST(PointerKeys, TheHelpPanelsKeyNames) {
    open_decoys();
    show_help();
    expect_keys({
        {4, "Up and", 0, pc_key::up},    {4, "down arrow", 2, pc_key::down},
        {5, "Left", 0, pc_key::left},    {5, "right arrow", 0, pc_key::right},
        {6, "PgUp", 0, pc_key::page_up}, {6, "PgDn", 3, pc_key::page_down},
        {7, "Home", 0, pc_key::home},    {7, "End", 2, pc_key::end},
        {8, "Esc", 1, pc_key::escape},   {10, "F2", 1, pc_key::f2},
        {11, "F3", 0, pc_key::f3},       {12, "F4", 0, pc_key::f4},
        {13, "F5", 1, pc_key::f5},       {17, "F10", 2, pc_key::f10},
        {8, "exit", 0, std::nullopt},    {10, "define", 0, std::nullopt},
        {19, "Press", 0, std::nullopt},  {3, "PEL", 0, std::nullopt},
        {15, "    ", 0, std::nullopt}, // an empty row of the panel
    });
}

TEST(PointerKeys, AScrollIsUpOrDownOnceALine) {
    EXPECT_EQ(scroll_keys(3), (std::vector<uint16_t>{pc_key::down, pc_key::down, pc_key::down}));
    EXPECT_EQ(scroll_keys(-2), (std::vector<uint16_t>{pc_key::up, pc_key::up}));
    EXPECT_EQ(scroll_keys(0), std::vector<uint16_t>{});
    EXPECT_EQ(wheel_lines(false), 3);
    EXPECT_EQ(wheel_lines(true), 1);
}

} // namespace
