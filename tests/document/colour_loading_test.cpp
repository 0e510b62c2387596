// Loading with -R: the lines hold the text as shown, each cell its colour;
// a line in the text colour keeps none; colours go on across the wrap and
// end with the line; an escape at the wrap position or at the document's
// end leaves no trace; a large document (-L) builds the same lines and
// colours, and its search finds the text as shown.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "console/display.h"
#include "control/reading.h"
#include "document/document.h"
#include "document/loader.h"
#include "tests/support/session.h"

namespace {

// Line i as text, and its cells' attributes in hex after a "|" when it has
// colours of its own.
std::string shown_line(int64_t i) {
    std::string shown = document_line(i);
    const uint8_t* colours = document_line_colours(i);
    if (colours != nullptr) {
        shown += "|";
        for (std::size_t c = 0; c < std::strlen(document_line(i)); ++c) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", colours[c]);
            shown += hex;
        }
    }
    return shown;
}

std::vector<std::string> shown_lines() {
    std::vector<std::string> lines;
    for (int64_t i = 0; i < document_lines(); ++i) {
        lines.push_back(shown_line(i));
    }
    return lines;
}

std::vector<std::string> load(const std::string& bytes, bool large, bool utf8 = false, bool escapes = true) {
    fresh_session();
    reading = {.utf8 = utf8, .large = large, .colours = escapes};
    open_document(write_document("coloured.txt", bytes));
    return shown_lines();
}

std::string repeated(const std::string& hex, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        all += hex;
    }
    return all;
}

TEST(ColourLoading, LinesAndTheirColours) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no escapes: no colours kept", "plain\n", {"plain"}},
        {"a coloured word",
         "a \x1b[31mred\x1b[m b\n",
         {"a red b|0202040404"
          "0202"}},
        {"colours only equal to the text's", "\x1b[32mgreen\x1b[0m\n", {"green"}},
        {"colours end with the line", "\x1b[33mcommit 1\nnext\n", {"commit 1|" + repeated("06", 8), "next"}},
        {"a TAB takes the colour in force", "\x1b[44m\tx\n", {"\xFF x|121212"}},
        {"colours go on across the wrap",
         "\x1b[31m" + std::string(140, 'r') + "\n",
         {std::string(132, 'r') + "|" + repeated("04", 132), "rrrrrrrr|" + repeated("04", 8)}},
        {"an escape at the 132nd cell does not end the line",
         std::string(131, 'a') + "\x1b[31mbc\n",
         {std::string(131, 'a') + "b|" + repeated("02", 131) + "04", "c|04"}},
        {"ESC as the last byte", "text\x1b", {"text"}},
        {"an escape after the last LF makes no line", "text\n\x1b[m", {"text"}},
        {"text after the last escape", "a\n\x1b[1mb", {"a", "b|0A"}},
        {"a line of escapes alone is empty", "\x1b[31m\x1b[m\nx\n", {"", "x"}},
        {"a hyperlink's text", "see \x1b]8;;http://example.org/\x1b\\here\x1b]8;;\x1b\\.\n", {"see here."}},
        {"a carriage return before the line end", "\x1b[31mx\x1b[m\r\n", {"x|04"}},
        {"131 cells and an escape before the LF make one line",
         "\x1b[31m" + std::string(131, 'a') + "\x1b[m\n",
         {std::string(131, 'a') + "|" + repeated("04", 131)}},
        {"a TAB that reaches the wrap ends the line",
         std::string(129, 'a') + "\x1b[31m\t\n",
         {std::string(129, 'a') + "\xFF |" + repeated("02", 129) + "0404", ""}},
        {"a dropped byte at the 132nd cell ends the line",
         std::string(131, 'a') + "\x1b[31m\x01\n",
         {std::string(131, 'a'), ""}},
        {"a control byte in the text vanishes",
         "\x1b[31ma\x07"
         "b\x1b[m\n",
         {"ab|0404"}},
        {"a sequence that is no colour, and an extended colour",
         "a\x1b[K\x1b[1;31mb\x1b[38;5;4mc\x1b[m\n",
         {"abc|020C09"}},
        {"a title string in a coloured line",
         "\x1b[31ma\x1b]0;title\x07"
         "b\n",
         {"ab|0404"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load(c.bytes, false), c.lines) << c.name;
    }
}

TEST(ColourLoading, UnderUtf8TheCharactersAreCells) {
    // The colour changes inside the held-back cell's neighbours: é before
    // the escape keeps the colour it came in.
    EXPECT_EQ(load("caf\xC3\xA9\x1b[31m\xC3\xA9!\n", false, true), std::vector<std::string>{"caf\x82\x82!|0202020204"
                                                                                            "04"});
    // An escape inside a character leaves no trace: the character is whole,
    // in the colour its last byte came in.
    EXPECT_EQ(load("\xC3\x1b[31m\xA9\n", false, true), std::vector<std::string>{"\x82|04"});
    EXPECT_EQ(load("\xC3\x1b[31m\xA9\n", true, true), std::vector<std::string>{"\x82|04"});
}

TEST(ColourLoading, OverstrikesUnderUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"bold in the bright text colour", "N\bNA\bAM\bME\bE\n", {"NAME|0A0A0A0A"}},
        {"underline in light cyan", "ls - list _\bd_\bi_\br\n", {"ls - list dir|" + repeated("02", 10) + "0B0B0B"}},
        {"a word underlined after it", "word\b\b\b\b____\n", {"word|0B0B0B0B"}},
        {"no overstrike, no colours", "plain\n", {"plain"}},
        {"bold in an escape's colour under -R", "\x1b[34mB\bBx\x1b[m\n", {"Bx|0901"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load(c.bytes, false, true), c.lines) << c.name;
    }
    // Without -u a backspace is a control byte, which vanishes.
    fresh_session();
    reading = {};
    open_document(write_document("overstruck.txt", "N\bNA\bA\n"));
    EXPECT_EQ(shown_lines(), std::vector<std::string>{"NNAA"});
    // On cyan text an underline is yellow.
    fresh_session();
    reading = {.utf8 = true};
    colours.text_attr = 0x13;
    open_document(write_document("cyan.txt", "_\bu B\bB\n"));
    EXPECT_EQ(shown_lines(), std::vector<std::string>{"u B|1E131B"});
}

// Coloured text like a repository's log: commits, coloured diff lines,
// long lines that wrap, TABs, a few other sequences and broken ones.
std::string coloured_log(std::size_t size, unsigned seed) {
    const char* pieces[] = {"\x1b[33mcommit 4f2a\x1b[m\n",
                            "\x1b[32m+added line\x1b[m\n",
                            "\x1b[31m-removed\x1b[m\n",
                            "\x1b[1;36m@@ -1,2 +1,3 @@\x1b[m context\n",
                            "plain words ",
                            "\t",
                            "\x1b[38;5;208morange\x1b[39m ",
                            "\x1b]8;;file:///x\x1b\\link\x1b]8;;\x1b\\ ",
                            "\x1b[2K",
                            "\x1b[7mreverse ",
                            "caf\xC3\xA9 ",
                            "\x1b[31",
                            "\r\n",
                            "\x1b",
                            "\n",
                            "N\bNA\bAM\bME\bE ",
                            "_\bu_\bn_\bd_\be_\br ",
                            "long\b\b\bXY ",
                            "\x1b[1mB\bB\x1b[m "};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        text += pieces[random() % std::size(pieces)];
    }
    return text;
}

TEST(ColourLoading, ALargeDocumentBuildsTheSameLinesAndColours) {
    for (const auto& [utf8, escapes] : {std::pair{false, true}, std::pair{true, true}, std::pair{true, false}}) {
        SCOPED_TRACE(std::string(utf8 ? "-u" : "") + (escapes ? " -R" : ""));
        const std::string bytes = coloured_log(400000, utf8 ? 7 : 8);
        const std::vector<std::string> table = load(bytes, false, utf8, escapes);
        ASSERT_LT(table.size(), 16000u);
        const std::vector<std::string> large = load(bytes, true, utf8, escapes);
        ASSERT_EQ(large.size(), table.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            ASSERT_EQ(large[i], table[i]) << "line " << i;
        }
    }
}

TEST(ColourLoading, ALargeDocumentCountsEscapedLinesAroundTheWrap) {
    // Lines of plain text and CSI sequences alone, which the count takes
    // from their bytes, of cells around the wrap and its multiples; lines
    // that end in an ESC, a cut sequence or another kind of escape; long
    // lines with other bytes, which the rules take.
    std::string bytes;
    for (const std::size_t cells : {0, 1, 131, 132, 133, 263, 264, 265, 400}) {
        bytes +=
            "\x1b[31m" + std::string(cells / 2, 'a') + "\x1b[1;44m" + std::string(cells - cells / 2, 'b') + "\x1b[m\n";
    }
    bytes += std::string(131, 'c') + "\x1b[m" + "d\n" + "e\x1b\n" + "f\x1b[3\n" + "g\x1b(Bh\n" + "\x1b[2 qi\n";
    // Long lines with bytes that are not one cell each: dropped control
    // bytes (210 cells, two lines, in 280 bytes) and TABs (280 cells,
    // three lines, in 240 bytes).
    bytes += "\x1b[32m" + std::string(200, 'j') + std::string(70, '\x01') + std::string(10, 'k') + "\x1b[m\n";
    bytes += "\x1b[32m" + std::string(100, 'j') + std::string(40, '\t') + "\x1b[m" + std::string(100, 'k') + "\n";
    const std::vector<std::string> table = load(bytes, false);
    EXPECT_EQ(load(bytes, true), table);
    EXPECT_EQ(table.size(), 30u);
}

TEST(ColourLoading, SearchFindsTheTextAsShown) {
    const std::string bytes = "first\n\x1b[1mco\x1b[31mmm\x1b[mit\nnone\n\x1b[31mcommit\x1b[m\n";
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "-L" : "table");
        load(bytes, large);
        EXPECT_EQ(find_line_holding(match_for("commit", nullptr), 0), 1);
        EXPECT_EQ(find_line_holding(match_for("commit", nullptr), 2), 3);
        EXPECT_EQ(find_line_holding(match_for("31m", nullptr), 0), 4);
    }
}

} // namespace
