// Line and number input from standard input, redirected and typed on the
// console with its echo and editing, and console output at the cursor.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/console.h"
#include "platform/headless/headless.h"
#include "platform/pc/pc.h"
#include "platform/pc/video_memory.h"
#include "tests/support/session.h"

namespace {

// A buffer that starts with "old" and has guard bytes after it, so that
// a read that leaves it alone or writes past the capacity shows.
struct Buffer {
    // 128 bytes match the largest capacity any test here passes, so a read that keeps to its
    // capacity stays inside.
    std::array<char, 128> bytes{};
    Buffer() {
        bytes.fill('#');
        // Copies the terminator too, so text() gives "old" until a read stores something. The
        // tests take "old" as the sign that the input had ended.
        std::memcpy(bytes.data(), "old", 4);
    }
    std::string text() const { return bytes.data(); }
    // Starts at index 4 at the earliest, since the first four bytes hold "old" and its terminator
    // rather than guard bytes. A capacity of 1 is therefore checked from index 4 on, not from 1.
    bool untouched_from(std::size_t index) const {
        for (std::size_t i = std::max<std::size_t>(index, 4); i < bytes.size(); ++i) {
            if (bytes[i] != '#') {
                return false;
            }
        }
        return true;
    }
};

// Takes a new buffer each time, so a result of "old" can't be left over from an earlier read.
std::string read_one_line(int16_t capacity = 64) {
    Buffer b;
    read_line(b.bytes.data(), capacity);
    return b.text();
}

void redirect(const std::string& input) {
    fresh_session();
    headless().redirected_input = input;
}

void console() {
    fresh_session();
    pc.stdin_is_console = true;
}

// The second read shows where the first left the input: at the next line, or at the end.
struct LineCase {
    const char* name;
    std::string input;
    int16_t capacity;
    std::string first;
    std::string second; // the next read, with a capacity of 64
};

// The capacity includes the terminator: 8 keeps "0123456" and 1 keeps nothing, and the rest of the
// line is dropped instead of turning up in the next read. Ctrl-Z ends the input for good, though
// characters before it still count as a line. Some literals are split after the escape because a
// following c or b would be read as another hex digit.
const LineCase line_cases[] = {
    {"lines ending in CR LF", "hello\r\nworld\r\n", 64, "hello", "world"},
    {"lines ending in LF", "a\nb\n", 64, "a", "b"},
    {"an empty line", "\r\nnext\r\n", 64, "", "next"},
    {"a line beyond the capacity", "0123456789abcdef\r\nnext\r\n", 8, "0123456", "next"},
    {"a capacity of one", "abc\nnext\n", 1, "", "next"},
    {"longer than the stream's buffer", std::string(2000, 'x') + "\nnext\n", 64, std::string(63, 'x'), "next"},
    {"ctrl-z before any character",
     "\x1A"
     "later\n",
     64, "old", "old"},
    {"no input at all", "", 64, "old", "old"},
    {"a last line without its end", "abc", 64, "abc", "old"},
    {"ctrl-z after some characters",
     "ab\x1A"
     "cd\n",
     64, "ab", "old"},
};

TEST(ReadLine, TakesWholeLinesAndNeverWritesPastTheCapacity) {
    for (const LineCase& c : line_cases) {
        SCOPED_TRACE(c.name);
        redirect(c.input);
        Buffer b;
        read_line(b.bytes.data(), c.capacity);
        EXPECT_EQ(b.text(), c.first);
        EXPECT_TRUE(b.untouched_from(static_cast<std::size_t>(c.capacity)));
        EXPECT_EQ(read_one_line(), c.second);
    }
}

TEST(ReadLine, AfterTheEndOfInputEveryReadReturnsAtOnce) {
    console();
    // The Ctrl-Z comes first, so the end is reached while typed keys are still waiting behind it.
    type_text("\x1A"
              "typed later\r");

    EXPECT_EQ(read_one_line(), "old");
    EXPECT_EQ(read_one_line(), "old");
    int16_t value = 5;
    read_number(value);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(headless().waits, 0);
    // The text after Ctrl-Z is 11 characters and Enter, and all 12 must still be queued after
    // three reads.
    EXPECT_EQ(pc.type_ahead.size(), 12u) << "nothing was taken after the end";
}

TEST(ReadLine, ConsoleWithNothingTypedReachesTheEndOnce) {
    console();
    EXPECT_EQ(read_one_line(), "old");
    EXPECT_EQ(read_one_line(), "old");
    // The first read waits and finds the end; the second must remember it and return without
    // waiting again.
    EXPECT_EQ(headless().waits, 1);
}

struct NumberCase {
    const char* name;
    std::string input;
    int16_t value;
    std::string next_line;
};

// Values wrap at 16 bits: 70000 - 65536 = 4464, and 32768 becomes -32768. Empty lines are skipped
// until one has text, but a line without a number is used up and leaves the value alone: after "-"
// the next read finds "5".
const NumberCase number_cases[] = {
    {"digits then letters", "12abc\nnext\n", 12, "next"},
    {"no digit", "abc\nnext\n", 99, "next"},
    {"minus", "-3\nnext\n", -3, "next"},
    {"plus", "+5\n", 5, "old"},
    {"beyond 16 bits", "70000\n", 4464, "old"},
    {"beyond 16 bits, negative", "-70000\n", -4464, "old"},
    {"65535 is -1", "65535\n", -1, "old"},
    {"32768 is the lowest", "32768\n", -32768, "old"},
    {"empty lines before", "\r\n\r\n  7\r\nnext\r\n", 7, "next"},
    {"blanks and tabs before, text after", " \t 42 rest\nnext\n", 42, "next"},
    {"a sign alone", "-\n5\n", 99, "5"},
    {"end of input", "", 99, "old"},
    {"digits at the end of input", "17", 17, "old"},
};

TEST(ReadNumber, ReadsASignedNumberModulo65536AndDropsTheRestOfTheLine) {
    for (const NumberCase& c : number_cases) {
        SCOPED_TRACE(c.name);
        redirect(c.input);
        // No input in the table spells 99, so getting it back means that read_number stored
        // nothing.
        int16_t value = 99;
        read_number(value);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(read_one_line(), c.next_line);
    }
}

TEST(ReadNumber, OnTheConsoleAnEmptyLineKeepsItWaitingForTheNext) {
    console();
    // The two empty lines must be passed over within one call, which returns only once the 7 has
    // been entered.
    type_text("\r\r7\r");
    int16_t value = 0;
    read_number(value);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(headless().waits, 0);
}

// The prompt's cells: blanks in an attribute of their own from (1, 5).
void prompt_field() {
    set_cursor(1, 5);
    // Covers columns 5 to 24, the same cells whose attribute the echo test checks afterwards.
    put_char_repeat(' ', 20, 0x1E);
    set_cursor(1, 5);
}

struct TypedCase {
    const char* name;
    std::string keys;
    std::string line;
    // Five cells are compared, more than any line here fills, so a character taken back but left
    // on the screen would show.
    std::string echo; // row 1 from column 5
};

// In the fourth case two backspaces empty the line and the third finds nothing to remove, so "cd"
// starts at column 5 again. Esc must clear both the line and its echo: "xy" is shown without the c
// of "abc" behind it.
const TypedCase typed_cases[] = {
    {"plain", "abc\r", "abc", "abc  "},
    {"backspace takes a character back", "abX\bc\r", "abc", "abc  "},
    {"backspace at the start does nothing", "\b\bq\r", "q", "q    "},
    {"backspace to the start and on", "ab\b\b\bcd\r", "cd", "cd   "},
    {"escape drops the line",
     "abc\x1B"
     "xy\r",
     "xy", "xy   "},
    {"a tab is kept and echoed as a blank", "a\tb\r", "a\tb", "a b  "},
    {"control keys are not taken",
     "a\x01"
     "b\r",
     "ab", "ab   "},
};

TEST(ConsoleLineInput, EchoesAtTheCursorInTheCellsAttributeAndEdits) {
    for (const TypedCase& c : typed_cases) {
        SCOPED_TRACE(c.name);
        console();
        prompt_field();
        type_text(c.keys);

        EXPECT_EQ(read_one_line(), c.line);

        EXPECT_EQ(row_text(1, 5, 5), c.echo);
        // Goes over the whole prompt field, including cells never typed in and cells blanked by
        // editing, since neither may lose the attribute.
        for (int column = 5; column < 25; ++column) {
            EXPECT_EQ(attr_at(1, column), 0x1E);
        }
        int16_t row = -1;
        int16_t column = -1;
        get_cursor(row, column);
        EXPECT_EQ(row, 2) << "Enter moves to the start of the next row";
        EXPECT_EQ(column, 0);
    }
}

TEST(ConsoleLineInput, ALineBeyondTheCapacityIsCutAndTheNextLineStartsFresh) {
    console();
    type_text("0123456789abc\rnext\r");
    // Seven characters and the terminator fill the capacity of 8; "789abc" is thrown away with its
    // Enter, so the next read starts at "next".
    EXPECT_EQ(read_one_line(8), "0123456");
    EXPECT_EQ(read_one_line(), "next");
}

TEST(ConsoleLineInput, TakesAtMost127CharactersIntoOneLine) {
    console();
    // 130 characters are typed against a capacity of 128, which leaves room for 127 and the
    // terminator.
    type_text(std::string(130, 'x') + "\r");
    Buffer b;
    read_line(b.bytes.data(), 128);
    EXPECT_EQ(b.text(), std::string(127, 'x'));
}

TEST(ConsoleLineInput, CtrlZOrCtrlDEndsTheInput) {
    const struct {
        const char* name;
        std::string keys;
        std::string line;
    } cases[] = {
        {"ctrl-z at the start", "\x1A", "old"},
        {"ctrl-d at the start", "\x04", "old"},
        {"ctrl-z after characters", "ab\x1A", "ab"},
        {"ctrl-d after characters", "ab\x04", "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        console();
        // The keys typed behind the end mark must not reach the second read, which has to find the
        // input still ended.
        type_text(c.keys + "more\r");
        EXPECT_EQ(read_one_line(), c.line);
        EXPECT_EQ(read_one_line(), "old");
        EXPECT_EQ(headless().waits, 0);
    }
}

TEST(ConsoleWrite, WritesAtTheCursorKeepingEachCellsAttribute) {
    fresh_session();
    set_cursor(3, 4);
    // Gives the two neighbouring cells different attributes, so that one attribute used for the
    // whole text would show.
    put_char_repeat('.', 1, 0x4E);
    set_cursor(3, 5);
    put_char_repeat('.', 1, 0x02);
    set_cursor(3, 4);

    console_write("ab");

    // The high byte is the attribute already in the cell and the low byte the new character, 61h
    // for 'a'.
    EXPECT_EQ(video_cell(3, 4), 0x4E61);
    EXPECT_EQ(video_cell(3, 5), 0x0262);
    expect_cursor(3, 6);
}

} // namespace
