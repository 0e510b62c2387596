// The stand-in machine: screens whose rows the BIOS data area cannot tell,
// screens larger than the video segment, DOS console output at the screen's
// edges, typed lines handed over in parts, and a display that changes size.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "platform/headless/headless.h"
#include "platform/pc/dos_console.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/pc.h"
#include "platform/pc/video_memory.h"
#include "tests/support/session.h"

namespace {

void fill_everything_the_program_can_reach() {
    for (int16_t row = 0; row < 256; ++row) {
        set_cursor(row, 0);
        put_char_repeat('#', 0x7FFF, 0x4E);
        write_text(false, 0x4E, std::string(300, '*').c_str());
        write_text(true, 0x4E, "**");
    }
}

TEST(Machine, AOneRowScreenKeepsItsOneRowThoughTheRowByteReadsZero) {
    fresh_session(1, 1);
    EXPECT_EQ(screen_rows(), 1);
    EXPECT_EQ(screen_columns(), 1);
    int16_t video_mode = 0;
    int16_t last_row = 0;
    int16_t columns = 0;
    get_screen_geometry(video_mode, last_row, columns);
    EXPECT_EQ(last_row, 24) << "the program sees what a BIOS without a row count shows";

    fill_everything_the_program_can_reach();

    // The stars are written after the '#' run and replace it: attribute 0x4E in the high byte, '*'
    // (0x2A) in the low one.
    EXPECT_EQ(video_cell(0, 0), 0x4E2A);
    EXPECT_TRUE(nothing_beside_the_screen());
}

TEST(Machine, AScreenLargerThanTheVideoSegmentEndsWithIt) {
    for (const uint8_t mode : {uint8_t{3}, uint8_t{7}}) {
        SCOPED_TRACE(mode);
        fresh_session(300, 200, mode);
        // A cell takes two bytes, so a segment of 64 KB holds 0x8000 of them: 32768 / 300 gives
        // 109 whole rows instead of the 200 asked for. A 110th would need 66000 bytes.
        EXPECT_EQ(screen_rows(), 0x8000 / 300);

        fill_everything_the_program_can_reach();
        scroll_window(0, 0, 255, 255, 1, scroll_down, 0x1F);

        EXPECT_TRUE(nothing_beside_the_screen());
    }
}

TEST(Machine, ConsoleOutputWrapsAtTheRowsEndAndStaysOnTheBottomRow) {
    fresh_session();
    set_cursor(5, 79);
    console_write("ab");
    EXPECT_EQ(char_at(5, 79), 'a');
    EXPECT_EQ(char_at(6, 0), 'b');

    // Below the bottom row there is no other, so 'd' lands in column 0 of row 24 itself. That 'c'
    // still stands at its end shows that nothing scrolled.
    set_cursor(24, 79);
    console_write("cd");
    EXPECT_EQ(char_at(24, 79), 'c');
    EXPECT_EQ(char_at(24, 0), 'd');
    expect_cursor(24, 1);
    EXPECT_TRUE(nothing_beside_the_screen());
}

TEST(Machine, EnterOnTheBottomRowGoesToItsStart) {
    fresh_session();
    pc.stdin_is_console = true;
    set_cursor(24, 10);
    type_text("ok\r");
    std::array<uint8_t, 16> buffer{};
    EXPECT_EQ(dos_read_standard_input(buffer.data(), 16), 4);
    expect_cursor(24, 0);
}

TEST(Machine, ATypedLineLongerThanTheReadWaitsForTheNextRead) {
    fresh_session();
    pc.stdin_is_console = true;
    type_text("abcdefg\r");
    std::array<uint8_t, 4> part{};

    std::string handed_over;
    // With its line feed the line has nine bytes and a read takes at most four, so three reads are
    // needed: "abcd", "efg" with the carriage return, then the line feed alone.
    for (int n = 0; n < 3; ++n) {
        const int count = dos_read_standard_input(part.data(), 4);
        handed_over.append(reinterpret_cast<const char*>(part.data()), static_cast<std::size_t>(count));
    }

    EXPECT_EQ(handed_over, "abcdefg\r\n");
    EXPECT_EQ(headless().waits, 0);
}

// The text mode follows the display only when the program takes the size,
// and then the old cells are gone, inside the screen and beside it.
TEST(Machine, AnOfferedSizeBecomesTheTextModeWhenTaken) {
    fresh_session(100, 30);
    fill_everything_the_program_can_reach();
    set_cursor(7, 9);
    // The call returns the shape it replaces. Hiding again after the change of size must therefore
    // return the hidden shape, or the change has brought the cursor back.
    const int16_t shape = hide_cursor();

    offer_screen_size({60, 20});
    EXPECT_EQ(screen_columns(), 100) << "nothing changes before the program takes it";
    EXPECT_TRUE(take_offered_screen_size());

    EXPECT_EQ(screen_columns(), 60);
    EXPECT_EQ(screen_rows(), 20);
    int16_t video_mode = 0;
    int16_t last_row = 0;
    int16_t columns = 0;
    get_screen_geometry(video_mode, last_row, columns);
    EXPECT_EQ(video_mode, 3);
    EXPECT_EQ(last_row, 19);
    EXPECT_EQ(columns, 60);
    for (const uint16_t cell : all_cells()) {
        ASSERT_EQ(cell, 0x0720);
    }
    EXPECT_TRUE(nothing_beside_the_screen());
    expect_cursor(7, 9);
    EXPECT_EQ(hide_cursor(), hidden_cursor_shape);
    set_cursor_shape(shape);

    EXPECT_FALSE(take_offered_screen_size()) << "an offer is taken once";
    offer_screen_size({60, 20});
    EXPECT_FALSE(take_offered_screen_size()) << "the size it already has";
}

TEST(Machine, TheWaitBetweenCommandsEndsAtANewSizeBeforeAnyKey) {
    fresh_session();
    type_scan_codes({0x50});
    offer_screen_size({100, 30});
    EXPECT_EQ(await_command(-1, false), CommandWait::screen_size);
    EXPECT_EQ(await_command(-1, false), CommandWait::key) << "then the key";
    EXPECT_EQ(pc.type_ahead.size(), 1u);

    // With no key queued and the first offer used up, the call has to wait, and the new size
    // arrives during that one wait.
    pc.type_ahead.clear();
    headless().display_sizes = {{80, 25}};
    EXPECT_EQ(await_command(-1, false), CommandWait::screen_size) << "a size that comes while it waits";
    EXPECT_EQ(headless().waits, 1);
}

// The document's news that is there goes before a key, one step of it at
// a time, and a readable descriptor is news without a wait.
TEST(Machine, TheWaitBetweenCommandsEndsAtNewsOfTheDocumentThenAtAKey) {
    fresh_session();
    type_scan_codes({0x50});
    // The same key stays queued through these three calls, so the turns of news, key, news come
    // from what is remembered between calls. Without them a long run of news would keep a typed
    // key waiting.
    EXPECT_EQ(await_command(-1, true), CommandWait::news);
    EXPECT_EQ(await_command(-1, true), CommandWait::key) << "a key after each step";
    EXPECT_EQ(await_command(-1, true), CommandWait::news);
    pc.type_ahead.clear();
    EXPECT_EQ(await_command(-1, true), CommandWait::news) << "news on while no key is typed";
    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(::pipe(pipe_ends.data()), 0);
    EXPECT_EQ(await_command(pipe_ends[0], false), CommandWait::key) << "no news yet: the keyboard answers";
    pc.type_ahead.clear();
    ASSERT_EQ(::write(pipe_ends[1], "x", 1), 1);
    EXPECT_EQ(await_command(pipe_ends[0], false), CommandWait::news);
    // The one wait is that on the empty pipe; the byte written to it was noticed without another.
    EXPECT_EQ(headless().waits, 1);
    ::close(pipe_ends[1]);
    ::close(pipe_ends[0]);
}

} // namespace
