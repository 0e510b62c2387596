// The screen and its colours: how the viewer writes to the screen, settled
// at start-up (its geometry again whenever the screen takes a new size),
// the six colours it writes in, and the one area a whole screen is saved
// in. Each record exists once, for the whole run.
#pragma once

#include <array>
#include <cstdint>

// The screen and how to write to it.
struct ScreenInfo {
    int16_t video_mode = 0;          // the BIOS video mode at start; 7 is monochrome
    int16_t last_row = 0;            // the bottom row: the status row
    int16_t columns = 0;             // the columns of a row
    int16_t adapter = 0;             // an `adapter_class` of console/console.h
    bool use_bios = false;           // text goes through the video BIOS (a CGA), not straight into memory
    uint16_t video_segment = 0xB800; // text video memory: B800h, or B000h in mode 7
    uint8_t cga_video_on = 0x29;     // the CGA mode-control value that shows the display...
    uint8_t cga_video_off = 0x21;    // ...and the one that darkens it while a screen is copied
    int16_t blink_mode = 0;          // what `set_blink` is given on the EGA/VGA family: 0, bright backgrounds
    int16_t saved_cursor = 0;        // the cursor shape of start, shown while a prompt reads and at the end
    int16_t screen_bytes = 0;        // the bytes of a whole screen of cells, as saved and restored
    uint8_t* save_area = nullptr;    // where the screen is saved: `screen_copy`
};

// The six colours, as attributes; the settings file may choose others.
struct ColourSet {
    int16_t text_attr = 2;       // the document's text
    int16_t status_attr = 48;    // the status row, and the notice's "press any key"
    int16_t box_attr = 64;       // boxes and their texts
    int16_t highlight_attr = 15; // the occurrences of the search text
    int16_t box_title_attr = 78; // titles and emphasised texts in boxes
    int16_t title_attr = 4;      // the title row and the double rules around the text area
};

// The largest screen the layout and the save area are made for.
constexpr int16_t widest_screen = 132;
constexpr int16_t last_row_limit = 49;
constexpr int save_area_size = 14000; // a whole 132 x 50 screen of cells, and more

extern ScreenInfo screen;
extern ColourSet colours;
extern std::array<uint8_t, save_area_size> screen_copy; // the save area's storage

// The screen as start-up takes it: the adapter (a CGA is written through
// the video BIOS; the EGA/VGA family gets its blink selection), the video
// mode and the geometry as the BIOS data area tells them, and the bytes of
// a whole screen.
void take_screen();
// The geometry again, after the screen has changed size: a screen larger
// than the layout is made for is used from its top left corner, so that a
// copy of it still fits the save area.
void take_new_geometry();
// What follows from the video mode: the segment of text video memory, the
// CGA's mode-control values, and the save area.
void fix_video_constants();
// Hides the cursor and keeps the shape it had in `saved_cursor`, which the
// prompts show while the user types and shut-down gives back.
void hide_cursor_keeping_shape();
// The six colours from now on.
void use_colours(const ColourSet& chosen);
// The screen's records back to their values at program start.
void reset_display();
