// Boxes over the page, the one saved copy of the screen that lets them
// vanish, the help panel and the prompts.
#pragma once

#include <cstdint>

extern int16_t help_shown; // 1 while the help panel is on the screen

// Blanks the rectangle from (`top`, `left`) to (`bottom`, `right`) in
// `fill_attr` and frames it with single lines in `frame_attr`; a box that
// reaches past the screen is cut at its last row and column.
void draw_box(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t fill_attr, int16_t frame_attr);
// Copies the whole screen into the one save area.
void save_screen();
// Puts the screen saved last back.
void restore_screen();

// F1: the help panel over the page, which is saved first; the panel stays
// until `close_help`.
void show_help();
// Takes the help panel away and puts the page under it back; nothing when
// no panel is shown.
void close_help();
// F5: asks for a line number in a box and shows the page that starts with
// it, as `go_to_target` does (a number below 1 is taken for 1).
void ask_target_line();
// The notice that the search text is not in the rest of the document, until
// a key is pressed; the screen is then as it was.
void report_not_found();
// No help panel shown, as at program start.
void reset_help();
