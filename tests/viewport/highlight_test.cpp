// Which cells of a drawn line take the highlight colour.
#include <gtest/gtest.h>

#include <string>

#include "console/display.h"
#include "tests/support/session.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// Draws a page with a search text set for highlighting and compares the highlighted cells of one
// row with a mask. Each case gets a fresh session and its own document; the match and the left
// column are set after opening and before draw_page, so that this drawing uses both. The
// neighbouring rows must show no highlight at all.
struct PaintCase {
    const char* name;
    std::string line;
    int columns;
    int16_t left_column;
    std::string text;
    std::string painted; // '^' for each highlighted cell of the row, cut after the last
};

// The cells of a row in the highlight colour, as a mask.
std::string painted_cells(int row) {
    std::string mask;
    for (int column = 0; column < screen.columns; ++column) {
        mask += attr_at(row, column) == colours.highlight_attr ? '^' : ' ';
    }
    // With no highlighted cell find_last_not_of returns npos, and adding 1 wraps it to 0, so the
    // whole mask is erased and compares equal to "".
    return mask.erase(mask.find_last_not_of(' ') + 1);
}

class Highlight : public testing::TestWithParam<PaintCase> {};

// The line under test is the fourth of the page, between lines that never
// hold the search text.
TEST_P(Highlight, PaintsOccurrencesInsideTheVisiblePart) {
    const PaintCase& c = GetParam();
    fresh_session(c.columns, 25);
    open_document(write_document("painted.txt", "~\n~\n~\n" + c.line + "\n~\n"));
    highlight_on_pages(match_for(c.text.c_str(), nullptr));
    view.left_column = c.left_column;

    draw_page(2);

    // The first line of the document is on row 2, which puts the line under test on row 5.
    EXPECT_EQ(painted_cells(5), c.painted);
    for (const int row : {2, 3, 4, 6}) {
        EXPECT_EQ(painted_cells(row), "") << "row " << row;
    }
}

// After 58 dots "abcd" covers columns 58 to 61, so a view from column 60 shows only its "cd",
// which stays unpainted. The second "abcd" starts at 65 and is painted from screen column 5.
const std::string dots58 = std::string(58, '.');

// An occurrence is painted only when it lies wholly in view and ends before the last screen
// column: at 80 columns "xyz" in 76 to 78 is painted, in 77 to 79 it is not. Overlapping
// occurrences join, so "aa" in "baaab" is found at 1 and 2 and paints 1 to 3.
INSTANTIATE_TEST_SUITE_P(
    OccurrencesOnALine, Highlight,
    testing::Values(PaintCase{"EveryOccurrence", "abc abc abc", 80, 0, "abc", "^^^ ^^^ ^^^"},
                    PaintCase{"OverlappingPairs", "baaab", 80, 0, "aa", " ^^^"},
                    PaintCase{"FourEqualLetters", "aaaa", 80, 0, "aa", "^^^^"},
                    PaintCase{"PartlyLeftOfColumn60", dots58 + "abcd..." + "abcd", 80, 60, "abcd", "     ^^^^"},
                    PaintCase{"StartingAtColumn60", dots58 + "..abcd", 80, 60, "abcd", "^^^^"},
                    PaintCase{"EndingInColumn78", std::string(76, '.') + "xyz.", 80, 0, "xyz",
                              std::string(76, ' ') + "^^^"},
                    PaintCase{"ReachingColumn79", std::string(77, '.') + "xyz", 80, 0, "xyz", ""},
                    PaintCase{"ReachingTheLastOf132Columns", std::string(129, '.') + "xyz", 132, 0, "xyz", ""},
                    PaintCase{"EndingBeforeTheLastOf132Columns", std::string(128, '.') + "xyz.", 132, 0, "xyz",
                              std::string(128, ' ') + "^^^"},
                    PaintCase{"LongerThanTheVisiblePart", std::string(50, '.') + "needle in the haystack", 80, 60,
                              "needle in the haystack", ""},
                    PaintCase{"CapitalsAgainstLowerCase", "hello world", 80, 0, "HELLO", ""},
                    PaintCase{"TabInTheSearchText", "a\tb", 80, 0, "a\tb", ""},
                    PaintCase{"EmptySearchText", "abc", 80, 0, "", ""}),
    [](const testing::TestParamInfo<PaintCase>& paint) { return paint.param.name; });

} // namespace
