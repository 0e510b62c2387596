// Text video memory: where it lies, the screen it shows as the BIOS data
// area describes it, and the stores into it, which never reach past the
// screen.
#pragma once

#include <cstdint>

constexpr uint16_t colour_video_segment = 0xB800;
constexpr uint16_t mono_video_segment = 0xB000;
constexpr uint16_t cga_mode_control_port = 0x3D8;

// What the screen is: its rows and columns as the machine drives them, and
// the cells of display page 0 (character in the low byte, attribute in the
// high byte). A store outside the screen is dropped: video memory beyond the
// last cell is never shown, and never written. The screen never reaches past
// the one 64 KB segment of video memory; rows beyond it do not exist.
int screen_rows();
int screen_columns();
uint16_t screen_segment();
// The cursor of display page 0 as the BIOS data area keeps it, and whether
// its shape hides it (bit 5 of the start line).
int cursor_row();
int cursor_column();
bool cursor_hidden();
uint16_t video_cell(int row, int column);
void store_video_word(uint16_t segment, uint16_t offset, uint16_t value);
// `count` characters of `text` in one attribute from `offset` on, as that
// many direct stores: the geometry is worked out once for the whole text.
void store_video_text(uint16_t segment, uint16_t offset, uint8_t attribute, const char* text, int count);
// Runs of cells of the screen for the video BIOS, by their index in reading
// order (row * columns + column): a row's cells lie side by side, so a
// scroll moves a row with one copy. Cells past the screen are dropped.
void bios_fill_video_cells(int first, int count, uint16_t cell);
void bios_move_video_cells(int to, int from, int count);
// The screen's cells where they lie in video memory, row by row, two bytes
// a cell (the character, then its attribute): read in place, between two of
// the program's steps, by a presenter that keeps no copy of them.
const uint8_t* screen_bytes();
// Whole-screen copies between video memory and a buffer, one block each;
// the count is clamped to the screen.
void copy_from_video(uint16_t segment, uint8_t* destination, int count);
void copy_to_video(uint16_t segment, const uint8_t* source, int count);
