// Screen geometry from the BIOS data area, and the cursor's position and
// shape through the video BIOS.
#include <gtest/gtest.h>

#include <cstdint>

#include "console/console.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/pc.h"
#include "tests/support/machine_log.h"
#include "tests/support/session.h"

namespace {

// Runs the console's geometry and cursor functions against a machine put into a known state, and
// compares their answers with the BIOS data area and with each other. Every case starts from a
// fresh session, so nothing carries over from the case before. The geometry test then resets the
// machine to the case's mode, width and row byte before it asks. The cursor tests set a position
// or shape first and read it back afterwards.
struct GeometryCase {
    const char* name;
    int columns;
    uint8_t video_mode;
    uint8_t row_byte; // what the BIOS keeps at 0040:0084h
    // Equal to row_byte except where that is 0, which has to read as 24, the last row of a 25-row
    // screen.
    int16_t last_row;
};

const GeometryCase geometry_cases[] = {
    {"mda keeps no row count", 80, 7, 0, 24},
    {"cga keeps no row count", 80, 3, 0, 24},
    {"24-row terminal", 80, 3, 23, 23},
    {"tiny terminal", 10, 3, 4, 4},
    {"25 rows", 80, 3, 24, 24},
    {"ega 43 rows", 80, 3, 42, 42},
    {"vga 50 rows", 80, 3, 49, 49},
    {"132 by 50", 132, 3, 49, 49},
    {"40 columns in mode 1", 40, 1, 24, 24},
    // The low byte alone would read 300 columns as 44 and let the screen pass.
    {"wider than a byte", 300, 3, 59, 59},
    {"row byte beyond the limit", 80, 3, 200, 200},
};

TEST(ScreenGeometry, ComesFromTheBiosDataAreaWithoutAServiceCall) {
    for (const GeometryCase& c : geometry_cases) {
        SCOPED_TRACE(c.name);
        fresh_session();
        pc_reset(c.video_mode, c.columns, c.row_byte);
        set_cursor(3, 7);
        // Emptied after the set-up, and checked before get_cursor is called, so that only calls
        // made by get_screen_geometry can fail the check.
        machine_log().bios_calls.clear();

        // No case expects -1, so an output that is never written shows up as a failure.
        int16_t video_mode = -1;
        int16_t last_row = -1;
        int16_t columns = -1;
        get_screen_geometry(video_mode, last_row, columns);

        EXPECT_EQ(video_mode, c.video_mode);
        EXPECT_EQ(last_row, c.last_row);
        EXPECT_EQ(columns, c.columns);
        EXPECT_TRUE(machine_log().bios_calls.empty());
        int16_t row = 0;
        int16_t column = 0;
        get_cursor(row, column);
        EXPECT_EQ(row, 3);
        EXPECT_EQ(column, 7);
    }
}

TEST(Cursor, GoesWhereItIsSetAndReadsBackZeroExtended) {
    // 49,131 is the last cell of the 132 by 50 screen. Column 200 lies beyond it and above 127: a
    // byte widened with its sign would read back as -56.
    const struct { int16_t row, column; } places[] = {{0, 0}, {24, 79}, {49, 131}, {10, 200}};
    for (const auto& p : places) {
        SCOPED_TRACE(testing::Message() << p.row << "," << p.column);
        fresh_session(132, 50);
        set_cursor(p.row, p.column);
        expect_cursor(p.row, p.column);
    }
}

TEST(Cursor, HidingGivesTheOldShapeAndSettingItBackRestoresItExactly) {
    // The last shape, 0x2000, is the one that hiding sets, so hiding a cursor already hidden has
    // to return 0x2000 as well.
    for (const uint16_t shape : {uint16_t{0x0607}, uint16_t{0x0D0E}, uint16_t{0x000F}, uint16_t{0x2000}}) {
        SCOPED_TRACE(shape);
        fresh_session();
        set_cursor_shape(static_cast<int16_t>(shape));
        set_cursor(5, 9);

        const int16_t saved = hide_cursor();

        EXPECT_EQ(static_cast<uint16_t>(saved), shape);
        EXPECT_EQ(peek16(bda_segment, bda_cursor_shape), 0x2000);
        int16_t row = 0;
        int16_t column = 0;
        get_cursor(row, column);
        EXPECT_EQ(row, 5);
        EXPECT_EQ(column, 9);

        set_cursor_shape(saved);
        EXPECT_EQ(peek16(bda_segment, bda_cursor_shape), shape);
    }
}

} // namespace
