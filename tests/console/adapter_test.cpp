// Adapter classes as start-up settles them, and the BIOS text path of the
// CGA against the direct path of every other adapter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "control/command_loop.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_displays.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "tests/support/machine_log.h"
#include "tests/support/session.h"

namespace {

// Counts the logged INT 10h calls with AX=1003h and BX=0, the video BIOS request for bright
// backgrounds in place of blinking. A request with BL=1, which turns blinking on, is not counted.
int blink_selections() {
    return static_cast<int>(
        std::count_if(machine_log().bios_calls.begin(), machine_log().bios_calls.end(), [](const BiosCall& c) {
            return c.interrupt == 0x10 && c.regs.ax == 0x1003 && c.regs.bx == 0x0000;
        }));
}

// The display, its code and the video mode are what a test sets up; the fields from `adapter` on
// are what start-up must make of them. `other_code` is nonzero just in the rows for
// `Display::other_combination`.
struct DisplayCase {
    const char* name;
    Display display;
    uint8_t other_code;
    uint8_t video_mode;
    int16_t adapter;
    bool use_bios;
    // Whether start-up must select bright backgrounds; blinking is then expected to be off,
    // otherwise still on.
    bool blink_set;
    uint16_t video_segment;
    // The on and off values differ in bit 3 alone, the video enable bit of the CGA's mode control
    // register: 0x29 and 0x21, or 0x2D and 0x25.
    uint8_t cga_video_on;
    uint8_t cga_video_off;
};

// The expected segment and port values follow the video mode and not the adapter: mode 7 gives
// 0xB000, and mode 2 gives 0x2D and 0x25 on a VGA as on a CGA. The BIOS path is expected for the
// two CGA rows alone, and the `other_combination` rows stay `unknown` whatever display their code
// names.
const DisplayCase display_cases[] = {
    {"ega colour", Display::ega_colour, 0, 3, adapter_class::ega_colour, false, true, 0xB800, 0x29, 0x21},
    {"ega mono in mode 7", Display::ega_mono, 0, 7, adapter_class::ega_mono, false, true, 0xB000, 0x29, 0x21},
    {"vga mono in mode 7", Display::vga_mono, 0, 7, adapter_class::vga_mono, false, true, 0xB000, 0x29, 0x21},
    {"vga colour", Display::vga_colour, 0, 3, adapter_class::vga_colour, false, true, 0xB800, 0x29, 0x21},
    {"vga colour in mode 2", Display::vga_colour, 0, 2, adapter_class::vga_colour, false, true, 0xB800, 0x2D, 0x25},
    {"mcga mono", Display::mcga_mono, 0, 3, adapter_class::mcga_mono, false, true, 0xB800, 0x29, 0x21},
    {"mcga colour", Display::mcga_colour, 0, 3, adapter_class::mcga_colour, false, true, 0xB800, 0x29, 0x21},
    {"mda", Display::mda, 0, 7, adapter_class::mda, false, false, 0xB000, 0x29, 0x21},
    {"cga mode 3", Display::cga, 0, 3, adapter_class::cga, true, false, 0xB800, 0x29, 0x21},
    {"cga mode 2", Display::cga, 0, 2, adapter_class::cga, true, false, 0xB800, 0x2D, 0x25},
    {"code 02h (cga display)", Display::other_combination, 0x02, 3, adapter_class::unknown, false, false, 0xB800, 0x29,
     0x21},
    {"code 01h (mda display)", Display::other_combination, 0x01, 7, adapter_class::unknown, false, false, 0xB000, 0x29,
     0x21},
    {"code 04h (ega colour)", Display::other_combination, 0x04, 3, adapter_class::unknown, false, false, 0xB800, 0x29,
     0x21},
    {"code 05h (ega mono)", Display::other_combination, 0x05, 7, adapter_class::unknown, false, false, 0xB000, 0x29,
     0x21},
    {"code 0Ah (mcga digital)", Display::other_combination, 0x0A, 3, adapter_class::unknown, false, false, 0xB800, 0x29,
     0x21},
};

// The display has to be chosen between the fresh session and `open_document`, because the start-up
// under test settles the adapter from it.
TEST(AdapterClass, StartUpSettlesEveryClassOfTheTable) {
    for (const DisplayCase& c : display_cases) {
        SCOPED_TRACE(c.name);
        fresh_session(80, 25, c.video_mode);
        headless_display(c.display, c.other_code);
        open_document(write_document("classes.txt", numbered_lines(5)));

        EXPECT_EQ(screen.adapter, c.adapter);
        EXPECT_EQ(screen.use_bios, c.use_bios);
        // An exact count, so a selection made twice fails as well as a missing one.
        EXPECT_EQ(blink_selections(), c.blink_set ? 1 : 0);
        EXPECT_EQ(pc.blink_enabled, !c.blink_set);
        EXPECT_EQ(screen.video_segment, c.video_segment);
        EXPECT_EQ(screen.cga_video_on, c.cga_video_on);
        EXPECT_EQ(screen.cga_video_off, c.cga_video_off);
        // Two bytes a cell, character and attribute: 4000 bytes for 80 x 25.
        EXPECT_EQ(screen.screen_bytes, 25 * 80 * 2);
        // Start-up writes text, draws no box and copies no screen: the port
        // stays untouched on every adapter.
        EXPECT_TRUE(machine_log().port_writes.empty());
        // The page shows on the screen of the mode, whichever path wrote it.
        EXPECT_EQ(row_text(2, 0, 6), "line 1");
    }
}

// Calls `detect_adapter` on its own, without opening a document, and compares the cells, the
// cursor's position and its shape with copies taken just before.
TEST(AdapterClass, ChoosingTheClassLeavesScreenAndCursorAlone) {
    for (const DisplayCase& c : display_cases) {
        SCOPED_TRACE(c.name);
        fresh_session(80, 25, c.video_mode);
        headless_display(c.display, c.other_code);
        const std::vector<uint16_t> before = all_cells();
        const uint16_t cursor = peek16(bda_segment, bda_cursor_position);
        const uint16_t shape = peek16(bda_segment, bda_cursor_shape);

        EXPECT_EQ(detect_adapter(), c.adapter);

        EXPECT_EQ(all_cells(), before);
        EXPECT_EQ(peek16(bda_segment, bda_cursor_position), cursor);
        EXPECT_EQ(peek16(bda_segment, bda_cursor_shape), shape);
        // Zero even for the EGA, VGA and MCGA rows: finding the class must not itself select
        // bright backgrounds, which belongs to the rest of start-up.
        EXPECT_EQ(blink_selections(), 0);
    }
}

TEST(BiosTextPath, EachCharacterIsACursorPlacementAndOneCellWrite) {
    fresh_session(80, 25, 3);
    headless_display(Display::cga);
    set_cursor(5, 10);
    // Drops the placement made by `set_cursor` above, so that the log starts with the calls of
    // `write_text`.
    machine_log().bios_calls.clear();

    write_text(true, 0x1E, "Hi!");

    // Eight calls: one reads the cursor, three pairs place it and write a cell, and one places it
    // behind the text. The test stops here on another count, since the indexes below rely on it.
    ASSERT_EQ(machine_log().bios_calls.size(), 1u + 3u * 2u + 1u);
    EXPECT_EQ(high(machine_log().bios_calls[0].regs.ax), 0x03); // where the text starts
    for (std::size_t k = 0; k < 3; ++k) {
        // Placements are at indexes 1, 3 and 5, the cell writes at 2, 4 and 6.
        const Regs& place = machine_log().bios_calls[1 + 2 * k].regs;
        const Regs& put = machine_log().bios_calls[2 + 2 * k].regs;
        EXPECT_EQ(place.ax, 0x0200);
        // DH is the row and DL the column, so the three characters go to 0x050A, 0x050B and
        // 0x050C.
        EXPECT_EQ(place.dx, 0x0500 + 10 + k);
        EXPECT_EQ(put.ax, word(0x09, static_cast<uint8_t>("Hi!"[k])));
        // Display page 0 in BH and the attribute in BL.
        EXPECT_EQ(put.bx, 0x001E);
        EXPECT_EQ(put.cx, 1);
    }
    EXPECT_EQ(machine_log().bios_calls.back().regs.dx, 0x050D); // the cursor ends behind the text
    EXPECT_EQ(machine_log().direct_video_stores, 0);
    EXPECT_EQ(row_text(5, 10, 3), "Hi!");
    EXPECT_EQ(attr_at(5, 12), 0x1E);
}

// One run of the viewer: loading a document with tabs, control bytes and
// long lines, then moving, shifting sideways and calling up the help panel.
struct SessionResult {
    std::vector<uint16_t> cells;
    int direct_stores;
    int single_cell_writes; // INT 10h AH=09h with CX=1, each right after a cursor placement
    bool every_single_write_placed;
};

// Both displays run in mode 3 at 80 x 25 with the same document and keys, so two results differ
// just by the path that wrote the text.
SessionResult run_session(Display display) {
    fresh_session(80, 25, 3);
    headless_display(display);
    std::string text = numbered_lines(60);
    text += "\tone tab\x01\x02 and two dropped bytes\n";
    // Wider than the 80 columns, so the shift to the right has something to uncover.
    text += std::string(200, 'w') + "\n";
    text += numbered_lines(10);
    open_document(write_document("paths.txt", text));
    // The keys are queued before the loop starts. F1 comes last, which brings in the panel's
    // screen copy and its framed box.
    type_scan_codes(
        {scan_code::page_down, scan_code::down, scan_code::right, scan_code::end, scan_code::page_up, scan_code::f1});
    command_loop();

    SessionResult run{all_cells(), machine_log().direct_video_stores, 0, true};
    for (std::size_t k = 0; k < machine_log().bios_calls.size(); ++k) {
        const Regs& r = machine_log().bios_calls[k].regs;
        // A count of 1 leaves out the horizontal edges of the help box, which are written as runs
        // of 66 characters, but takes in its corners and sides.
        if (high(r.ax) == 0x09 && r.cx == 1) {
            ++run.single_cell_writes;
            // The call logged directly before must be a cursor placement (AH=02h). Testing `k > 0`
            // first keeps the index in range, and one miss leaves the result false for good.
            run.every_single_write_placed &= k > 0 && high(machine_log().bios_calls[k - 1].regs.ax) == 0x02;
        }
    }
    return run;
}

TEST(BiosTextPath, CgaSessionLeavesTheCellsOfTheDirectPath) {
    const SessionResult direct = run_session(Display::vga_colour);
    const SessionResult bios = run_session(Display::cga);

    EXPECT_EQ(bios.cells, direct.cells);
    // Makes sure the direct path was really taken; with no stores the equation below could hold as
    // 0 = 0.
    EXPECT_GT(direct.direct_stores, 0);
    EXPECT_EQ(bios.direct_stores, 0);
    // Every character the direct path stored is one more single-cell BIOS
    // write on the CGA; the frame characters of the box are single-cell
    // writes on both.
    EXPECT_EQ(bios.single_cell_writes - direct.single_cell_writes, direct.direct_stores);
    EXPECT_TRUE(bios.every_single_write_placed);
}

} // namespace
