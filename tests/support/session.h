// What tests share to run the viewer on the headless machine: a fresh
// machine and program state, documents written into a scratch folder, and
// a look at the cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "control/startup.h"

// A fresh headless machine of the given size with every record at its
// initial value, and the machine's log of calls kept.
void fresh_session(int columns = 80, int rows = 25, uint8_t video_mode = 3);
// What the viewer that the helpers below run takes from its surroundings:
// `fresh_session` gives a root directory without a settings file and the
// usual storage of lines, and a test may change either after it.
Surroundings& session_surroundings();

// Writes `content` to a file of that name in the test's scratch folder and
// returns its path.
std::string write_document(const std::string& name, const std::string& content);
// A document of `count` lines "line 1" .. "line N", each ended by LF.
std::string numbered_lines(int count);

// Runs the whole program on `path` (no argument when empty) and returns its
// exit status. Keys must be typed before; when they run out, Esc follows.
int run_viewer(const std::string& path);
// Runs the program up to and including the screen after loading, without
// the command loop, so that a test can call commands itself or run
// `command_loop` on keys it typed. A large document is read on as far as
// it has arrived, as the command loop reads it between keys.
void open_document(const std::string& path);
// The same, but a large document is left as the first page left it.
void start_document(const std::string& path);
// What a large document's reading finds there without waiting, read as
// the command loop reads it between keys.
void read_what_has_arrived();

// The characters of a row, and of part of it; the attribute of one cell.
std::string row_text(int row);
std::string row_text(int row, int column, int length);
uint8_t attr_at(int row, int column);
uint8_t char_at(int row, int column);
// Every cell of the screen, for comparing whole screens.
std::vector<uint16_t> all_cells();
// Video memory from B000:0000 to the end of the B800 segment, apart from
// the screen itself, still holds the zeros of the reset.
bool nothing_beside_the_screen();
// The cursor is at (row, column), as the video BIOS tells it.
void expect_cursor(int16_t row, int16_t column);
