// Text output: where the direct path puts its cells, that the BIOS path of
// the CGA gives the same cells, the cursor after each operation, empty
// texts, and texts cut at the right edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "tests/support/machine_log.h"
#include "tests/support/session.h"

namespace {

// Writes text with use_bios off and on and looks at the result from three sides: the words in
// video memory, the cursor, and the video calls in the machine log. A case sets the cursor first,
// because the text starts there, then writes and reads back. Some tests check one path against
// fixed values; write_both_ways instead collects an Outcome for either path, so that the two can
// be compared with each other.
struct Cursor {
    // Starts off the screen, so a position that was never filled in cannot equal an expected one.
    int16_t row = -1;
    int16_t column = -1;
    bool operator==(const Cursor&) const = default;
};

Cursor cursor_now() {
    Cursor c;
    get_cursor(c.row, c.column);
    return c;
}

// Counts the logged interrupt 10h calls with this function number in AH, the high byte of AX. It
// goes through the whole log, so a caller that wants the calls of one step has to clear the log
// before it.
int character_services(uint8_t function) {
    return static_cast<int>(
        std::count_if(machine_log().bios_calls.begin(), machine_log().bios_calls.end(),
                      [&](const BiosCall& call) { return call.interrupt == 0x10 && high(call.regs.ax) == function; }));
}

struct OffsetCase {
    const char* name;
    uint8_t video_mode;
    int columns;
    int16_t row, column;
    uint16_t segment;
    // Two bytes a cell, in bytes from the start of the segment: (5 * 80 + 10) * 2 = 820, and with
    // 132 columns (5 * 132 + 10) * 2 = 1340.
    uint16_t offset;
};

const OffsetCase offset_cases[] = {
    {"colour text mode 3", 3, 80, 5, 10, 0xB800, 820}, {"black-and-white mode 2", 2, 80, 5, 10, 0xB800, 820},
    {"monochrome mode 7", 7, 80, 5, 10, 0xB000, 820},  {"top left", 3, 80, 0, 0, 0xB800, 0},
    {"132 columns", 3, 132, 5, 10, 0xB800, 1340},
};

TEST(WriteText, DirectPathStoresCharacterAndAttributeWordsInReadingOrder) {
    for (const OffsetCase& c : offset_cases) {
        SCOPED_TRACE(c.name);
        fresh_session(c.columns, 25, c.video_mode);
        set_cursor(c.row, c.column);

        write_text(false, 0x1E, "Ab");

        // The attribute is the high byte of the word and the character the low one: 0x1E with 'A',
        // which is 0x41.
        EXPECT_EQ(peek16(c.segment, c.offset), 0x1E41);
        EXPECT_EQ(peek16(c.segment, static_cast<uint16_t>(c.offset + 2)), 0x1E62);
        // The cell behind the text still holds a space in attribute 0x07, so exactly two cells
        // were written.
        EXPECT_EQ(peek16(c.segment, static_cast<uint16_t>(c.offset + 4)), 0x0720);
        const uint16_t other = c.segment == 0xB800 ? 0xB000 : 0xB800;
        EXPECT_EQ(peek16(other, c.offset), 0) << "the other segment is not the screen";
        EXPECT_EQ(character_services(0x09), 0) << "the direct path calls no character service";
    }
}

struct PathCase {
    const char* name;
    int16_t row, column;
    int16_t attr;
    std::string text;
};

const PathCase path_cases[] = {
    {"plain text", 3, 4, 0x02, "Hello, world"},
    {"empty text", 7, 30, 0x30, ""},
    {"code page bytes", 0, 0, 0x04, "\xCD\xB3\xDA\xBF\xFF\x80"},
    {"only the low byte of the attribute", 10, 10, 0x7F4E, "attr"},
    {"bright background bit", 12, 0, 0xCF, "blink or bright"},
    {"ends on the last column", 23, 70, 0x30, "0123456789"},
    {"runs past the right edge", 2, 75, 0x02, "0123456789"},
    {"starts past the right edge", 2, 90, 0x02, "xyz"},
};

struct Outcome {
    std::vector<uint16_t> cells;
    Cursor after_write;
    Cursor after_stay;
};

// Writes the text twice on one screen, with write_text on the case's row and write_text_stay on
// the row below, so that one copy of the cells covers both functions. The row below has to exist:
// the largest row among the cases is 23, which leaves 24, the last one.
Outcome write_both_ways(bool use_bios, const PathCase& c) {
    Outcome out;
    fresh_session();
    set_cursor(c.row, c.column);
    write_text(use_bios, c.attr, c.text.c_str());
    out.after_write = cursor_now();
    set_cursor(static_cast<int16_t>(c.row + 1), c.column);
    write_text_stay(use_bios, c.attr, c.text.c_str());
    out.after_stay = cursor_now();
    out.cells = all_cells();
    return out;
}

TEST(WriteText, BothPathsGiveTheSameCellsAndCursor) {
    for (const PathCase& c : path_cases) {
        SCOPED_TRACE(c.name);
        const Outcome direct = write_both_ways(false, c);
        const Outcome bios = write_both_ways(true, c);

        EXPECT_EQ(direct.cells, bios.cells);
        const auto length = static_cast<int16_t>(c.text.size());
        // The cursor moves on by the full length even where the text is cut: ten characters from
        // column 75 leave it at column 85 of the same row, though the screen ends at column 79.
        const Cursor behind{c.row, static_cast<int16_t>(c.column + length)};
        EXPECT_EQ(direct.after_write, behind);
        EXPECT_EQ(bios.after_write, behind);
        const Cursor start{static_cast<int16_t>(c.row + 1), c.column};
        // Only the direct path is held to the start cell here. The BIOS path ends on the last
        // character instead, which WriteTextStay checks.
        EXPECT_EQ(direct.after_stay, start) << "the direct path leaves the cursor on the start cell";
    }
}

TEST(WriteText, BiosPathMakesOneCharacterCallPerCharacter) {
    fresh_session();
    set_cursor(4, 4);
    // Drops what the set-up logged, so that the count below belongs to the write alone.
    machine_log().bios_calls.clear();

    write_text(true, 0x02, "abcd");

    EXPECT_EQ(character_services(0x09), 4);
    EXPECT_EQ(row_text(4, 4, 4), "abcd");
}

TEST(WriteTextStay, BiosPathLeavesTheCursorOnTheLastCharacter) {
    // From column 10 the cursor ends at 10 + length - 1, so "abc" gives 12. The empty text is the
    // exception: it stays at 10 and does not step back to 9.
    const struct {
        std::string text;
        int16_t column_after;
    } cases[] = {{"abc", 12}, {"a", 10}, {"", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fresh_session();
        set_cursor(6, 10);
        write_text_stay(true, 0x02, c.text.c_str());
        // The inner parentheses are needed: without them the macro would take the comma between
        // the braces as the start of another argument.
        EXPECT_EQ(cursor_now(), (Cursor{6, c.column_after}));
    }
}

TEST(WriteText, EmptyTextChangesNoCellAndLeavesTheCursor) {
    for (const bool use_bios : {false, true}) {
        for (const bool stay : {false, true}) {
            SCOPED_TRACE(testing::Message() << "use_bios " << use_bios << " stay " << stay);
            fresh_session();
            set_cursor(8, 20);
            // Taken after the cursor is set and before the write. The attribute 0x4E differs from
            // the blank screen's 0x07, so even a space written by mistake would show.
            const auto before = all_cells();
            if (stay) {
                write_text_stay(use_bios, 0x4E, "");
            } else {
                write_text(use_bios, 0x4E, "");
            }
            EXPECT_EQ(all_cells(), before);
            EXPECT_EQ(cursor_now(), (Cursor{8, 20}));
        }
    }
}

TEST(WriteText, TextPastTheRightEdgeIsCutThereOnBothPaths) {
    for (const bool use_bios : {false, true}) {
        SCOPED_TRACE(use_bios);
        fresh_session();
        set_cursor(24, 76);
        // From column 76 only four of the ten characters fit, in columns 76 to 79; the other six
        // have to vanish.
        write_text(use_bios, 0x30, "0123456789");

        EXPECT_EQ(row_text(24, 76, 4), "0123");
        EXPECT_EQ(attr_at(24, 79), 0x30);
        EXPECT_EQ(row_text(0, 0, 6), "      ") << "nothing wraps onto another row";
        EXPECT_EQ(attr_at(0, 0), 0x07);
        // Byte 4000 is the first behind the screen. The text starts at (24 * 80 + 76) * 2 = 3992,
        // so an uncut fifth character would land exactly there.
        const auto screen_end = static_cast<uint16_t>(25 * 80 * 2);
        EXPECT_EQ(peek16(0xB800, screen_end), 0) << "nothing lands past the screen";
    }
}

} // namespace
