// The whole screen to the save area and back: exact cells, the cursor left
// alone, the CGA display dark around each copy, the blink selection made
// again on EGA, VGA and MCGA, and nothing written beyond the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "platform/headless/headless_displays.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "popups/popups.h"
#include "tests/support/machine_log.h"
#include "tests/support/session.h"

namespace {

using PortWrites = std::vector<std::pair<uint16_t, uint8_t>>;

int blink_selections() {
    return static_cast<int>(
        std::count_if(machine_log().bios_calls.begin(), machine_log().bios_calls.end(), [](const BiosCall& c) {
            return c.interrupt == 0x10 && c.regs.ax == 0x1003 && c.regs.bx == 0x0000;
        }));
}

void start(Display display, uint8_t video_mode, int columns = 80, int rows = 25) {
    fresh_session(columns, rows, video_mode);
    headless_display(display);
    open_document(write_document("copy.txt", numbered_lines(40)));
}

// A page of every character and attribute, bit 7 included, so that a copy
// that loses or swaps a byte shows.
void paint_every_cell() {
    for (int16_t row = 0; row <= screen.last_row; ++row) {
        for (int16_t column = 0; column < screen.columns; ++column) {
            set_cursor(row, column);
            const int k = row * screen.columns + column;
            put_char_repeat(static_cast<int16_t>(k % 256), 1, static_cast<int16_t>((k * 7) % 256));
        }
    }
}

struct CopyCase {
    const char* name;
    PortWrites ports; // around one copy
    Display display;
    uint8_t video_mode;
    bool blink_again;
};

const CopyCase copy_cases[] = {
    {"cga mode 3", {{0x3D8, 0x21}, {0x3D8, 0x29}}, Display::cga, 3, false},
    {"cga mode 2", {{0x3D8, 0x25}, {0x3D8, 0x2D}}, Display::cga, 2, false},
    {"mda mode 7", {}, Display::mda, 7, false},
    {"ega mono mode 7", {}, Display::ega_mono, 7, true},
    {"ega colour", {}, Display::ega_colour, 3, true},
    {"vga mono", {}, Display::vga_mono, 3, true},
    {"vga colour mode 2", {}, Display::vga_colour, 2, true},
    {"mcga mono", {}, Display::mcga_mono, 3, true},
    {"mcga colour", {}, Display::mcga_colour, 3, true},
    {"other combination", {}, Display::other_combination, 3, false},
};

TEST(ScreenCopy, PortAndBlinkAroundEverySaveAndRestore) {
    for (const CopyCase& c : copy_cases) {
        SCOPED_TRACE(c.name);
        start(c.display, c.video_mode);
        for (void (*copy)() : {save_screen, restore_screen, save_screen, restore_screen}) {
            machine_log().port_writes.clear();
            machine_log().bios_calls.clear();
            copy();
            EXPECT_EQ(machine_log().port_writes, c.ports);
            EXPECT_EQ(blink_selections(), c.blink_again ? 1 : 0);
            // One block copy: no other BIOS call than the blink selection.
            EXPECT_EQ(machine_log().bios_calls.size(), c.blink_again ? 1u : 0u);
        }
    }
}

TEST(ScreenCopy, RestoreGivesBackEveryCellAndLeavesTheCursorAlone) {
    for (const CopyCase& c : copy_cases) {
        SCOPED_TRACE(c.name);
        start(c.display, c.video_mode);
        paint_every_cell();
        const std::vector<uint16_t> page = all_cells();
        set_cursor(7, 33);
        set_cursor_shape(0x0B0C);

        save_screen();
        EXPECT_EQ(peek16(bda_segment, bda_cursor_position), word(7, 33));
        EXPECT_EQ(peek16(bda_segment, bda_cursor_shape), 0x0B0C);

        draw_box(6, 3, 20, 70, 0x40, 0x4E);
        set_cursor(9, 5);
        write_text(screen.use_bios, 0x4E, "drawn over the page");
        set_cursor(12, 40);
        set_cursor_shape(0x2000);
        restore_screen();

        EXPECT_EQ(all_cells(), page);
        EXPECT_EQ(peek16(bda_segment, bda_cursor_position), word(12, 40));
        EXPECT_EQ(peek16(bda_segment, bda_cursor_shape), 0x2000);

        // The copy stays in the save area: a second restore after more
        // drawing gives the same page again.
        draw_box(2, 3, 20, 70, 0x40, 0x40);
        restore_screen();
        EXPECT_EQ(all_cells(), page);
    }
}

struct Geometry {
    int columns;
    int rows;
};

const Geometry small_and_large[] = {{40, 25}, {80, 15}, {40, 12}, {64, 20}, {80, 25}, {132, 50}};

TEST(ScreenCopy, CopiesNoByteBeyondTheScreen) {
    for (const Geometry g : small_and_large) {
        SCOPED_TRACE(testing::Message() << g.columns << " x " << g.rows);
        start(Display::vga_colour, 3, g.columns, g.rows);
        const std::size_t bytes = static_cast<std::size_t>(g.columns) * static_cast<std::size_t>(g.rows) * 2;
        ASSERT_EQ(screen.screen_bytes, static_cast<int16_t>(bytes));
        paint_every_cell();
        const uint32_t video = uint32_t{screen.video_segment} << 4;
        std::fill(screen_copy.begin(), screen_copy.end(), uint8_t{0xA5});
        // Video memory just past the screen holds a mark that no copy may touch.
        std::fill_n(pc.memory.begin() + video + bytes, 64, uint8_t{0x5A});

        save_screen();
        EXPECT_TRUE(std::equal(screen_copy.begin(), screen_copy.begin() + bytes, pc.memory.begin() + video));
        EXPECT_TRUE(std::all_of(screen_copy.begin() + bytes, screen_copy.end(), [](uint8_t b) { return b == 0xA5; }));

        const std::vector<uint16_t> page = all_cells();
        clear_screen(screen.last_row, screen.columns);
        std::fill(screen_copy.begin() + bytes, screen_copy.end(), uint8_t{0xEE});
        restore_screen();
        EXPECT_EQ(all_cells(), page);
        EXPECT_TRUE(std::all_of(pc.memory.begin() + video + bytes, pc.memory.begin() + video + bytes + 64,
                                [](uint8_t b) { return b == 0x5A; }));
    }
}

} // namespace
