// The screen writer's bytes for a few updates whose cheapest form is known,
// on xterm-256color's description; the fuzz target holds every other case
// against a terminal emulator. And the pen's changes, on terminals of 256, 8
// and no colours.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/terminal/colours.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_description.h"

namespace {

TerminalDescription description_of(const char* term) {
    TerminalDescription description;
    EXPECT_TRUE(read_terminal_description(term, -1, description)) << term;
    return description;
}

// Each byte shows as the character of its code, as ASCII has it.
Glyphs ascii_glyphs() {
    Glyphs glyphs{};
    for (size_t byte = 0; byte < glyphs.size(); ++byte) {
        glyphs[byte] = byte < 0x80 ? static_cast<char16_t>(byte) : u'?';
    }
    return glyphs;
}

const uint8_t* bytes_of(const std::vector<Cell>& cells) { return reinterpret_cast<const uint8_t*>(cells.data()); }

std::string sent_bytes(ScreenWriter& writer) {
    std::string bytes = writer.bytes();
    writer.sent();
    return bytes;
}

// A page as the viewer draws it: a title row, text rows of `text` and a
// status row, `columns` wide.
struct Page {
    int rows = 25;
    int columns = 80;
    std::vector<Cell> cells = std::vector<Cell>(static_cast<size_t>(rows * columns), Cell{' ', 0x02});
    void write(int row, int column, const std::string& text, uint8_t attribute = 0x02) {
        auto at = (static_cast<size_t>(row) * static_cast<size_t>(columns)) + static_cast<size_t>(column);
        for (const char c : text) {
            cells[at++] = {static_cast<uint8_t>(c), attribute};
        }
    }
};

class ScreenWriterTest : public testing::Test {
  protected:
    TerminalDescription xterm = description_of("xterm-256color");
    ScreenWriter writer{xterm, colour_output(xterm, true)};
    Page page;
    Glyphs glyphs = ascii_glyphs();

    void SetUp() override { writer.forget(page.rows, page.columns); }
    std::string update(CursorWanted cursor = {}) {
        writer.update(bytes_of(page.cells), glyphs, page.rows, page.columns, cursor);
        return sent_bytes(writer);
    }
    void fill_text(int first_line) {
        for (int row = 2; row < 23; ++row) {
            page.write(row, 0, "line " + std::to_string(first_line + row - 2) + " of the document");
        }
    }
};

TEST_F(ScreenWriterTest, NothingChangedSendsNothing) {
    fill_text(1);
    EXPECT_NE(update(), "");
    EXPECT_EQ(update(), "");
}

// The text rows move up within a region of their own, the new bottom row is
// written where the scroll left the cursor, and a second Down keeps the
// region.
TEST_F(ScreenWriterTest, OneDownIsTheTerminalsOwnScroll) {
    fill_text(1);
    update();
    for (const int first : {2, 3}) {
        page = Page{};
        fill_text(first);
        writer.scroll(2, 22, 1);
        const std::string bytes = update();
        const std::string bottom = "line " + std::to_string(first + 20) + " of the document";
        const std::string region = "\x1b[3;23r";
        EXPECT_EQ(bytes.find(region) != std::string::npos, first == 2) << bytes;
        const std::string scroll_and_row = first == 2 ? "\x1b[23;1H\n" + bottom : "\n\r" + bottom;
        EXPECT_NE(bytes.find(scroll_and_row + "\x1b[K"), std::string::npos) << bytes;
        EXPECT_EQ(bytes.find("line " + std::to_string(first + 1) + " "), std::string::npos) << "rows sent again";
        EXPECT_LE(bytes.size(), bottom.size() + 20) << bytes;
    }
}

// With the text rows preferred, the region is theirs from the first screen
// on, and the first Down costs no more than the next.
TEST_F(ScreenWriterTest, APreferredRegionIsSetWithTheFirstScreen) {
    writer.prefer_region(2, 22);
    fill_text(1);
    EXPECT_NE(update().find("\x1b[3;23r"), std::string::npos);
    page = Page{};
    fill_text(2);
    writer.scroll(2, 22, 1);
    const std::string bytes = update();
    EXPECT_EQ(bytes.find("\x1b[3;23r"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\nline 22 of the document\x1b[K"), std::string::npos) << bytes;
    EXPECT_LE(bytes.size(), std::string("line 22 of the document").size() + 12) << bytes;
}

// A change a few cells on from the last one written goes there by writing
// the cells between again, or a short move: never a full address.
TEST_F(ScreenWriterTest, ShortMovesOnARow) {
    fill_text(1);
    update();
    page.write(5, 3, "X");
    page.write(5, 6, "Y");
    page.write(5, 40, "Z");
    const std::string bytes = update();
    EXPECT_EQ(bytes, "\x1b[6;4HX 4Y\x1b[41GZ") << bytes;
}

// Another code page shows the same bytes as other glyphs: every row that
// holds something is sent again, with nothing cleared first.
TEST_F(ScreenWriterTest, OtherGlyphsSendTheCellsAgain) {
    fill_text(1);
    update();
    glyphs[static_cast<uint8_t>('o')] = u'\u00f6';
    const std::string bytes = update();
    EXPECT_EQ(bytes.find("\x1b[H\x1b[2J"), std::string::npos) << bytes;
    for (int line = 1; line <= 21; ++line) {
        EXPECT_NE(bytes.find("line " + std::to_string(line) + " \u00f6f the d\u00f6cument"), std::string::npos)
            << line << bytes;
    }
    EXPECT_EQ(update(), "");
}

TEST_F(ScreenWriterTest, TheCursorShownWhereWantedAndHiddenOnce) {
    fill_text(1);
    const std::string first = update({3, 7, true});
    EXPECT_NE(first.find("\x1b[?25h"), std::string::npos);
    EXPECT_EQ(first.substr(first.size() - 6 - 12), "\x1b[4;8H\x1b[?12l\x1b[?25h");
    EXPECT_EQ(update({3, 7, false}), "\x1b[?25l");
    EXPECT_EQ(update({3, 7, false}), "");
}

// Blanks to the end of a row are erased in the terminal's own colours, or
// in colour where the terminal erases in the colour set; else written.
TEST(ScreenWriter, ErasedWhereTheTerminalErasesInTheirColour) {
    for (const char* term : {"xterm-256color", "tmux-256color"}) {
        const TerminalDescription description = description_of(term);
        for (const bool colours : {false, true}) {
            ScreenWriter writer(description, colour_output(description, colours));
            writer.forget(2, 20);
            const std::vector<Cell> cells(40, Cell{' ', 0x02});
            writer.update(bytes_of(cells), ascii_glyphs(), 2, 20, {});
            const std::string bytes = sent_bytes(writer);
            EXPECT_EQ(bytes.find("\x1b[K") != std::string::npos, !colours || description.bce) << term << bytes;
        }
    }
}

TEST(TerminalPen, OnlyWhatChangesIsSet) {
    const ColourOutput sixteen = colour_output(description_of("xterm-256color"), true);
    const ColourOutput eight = colour_output(description_of("screen"), true);
    const ColourOutput none = colour_output(description_of("xterm-256color"), false);
    ASSERT_EQ(sixteen.depth, ColourDepth::sixteen);
    ASSERT_EQ(eight.depth, ColourDepth::eight);
    struct Case {
        const char* name;
        const ColourOutput& output;
        std::optional<uint8_t> from;
        uint8_t to;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"from a pen not known, one sequence", sixteen, std::nullopt, 0x1F, "\x1b(B\x1b[0;97;44m"},
        {"the same pen", sixteen, 0x1F, 0x1F, ""},
        {"the background alone", sixteen, 0x1F, 0x4F, "\x1b[41m"},
        {"both colours", sixteen, 0x1F, 0x42, "\x1b[32;41m"},
        {"bright ink becomes bold", eight, 0x02, 0x0E, "\x1b[1;33m"},
        {"bold off is everything off", eight, 0x0E, 0x02, "\x1b[m\x0f\x1b[32;40m"},
        {"no colours: reverse video", none, 0x07, 0x70, "\x1b[7m"},
        {"no colours: one look for both", none, 0x02, 0x07, ""},
    };
    for (const Case& c : cases) {
        const std::optional<Pen> from = c.from ? std::optional<Pen>(pen_of(*c.from, c.output)) : std::nullopt;
        EXPECT_EQ(pen_change(from, pen_of(c.to, c.output), c.output), c.bytes) << c.name;
    }
}

} // namespace
