// Every box over the page, and the one saved copy of the screen that lets
// them vanish: the help panel, the prompts and the notices.
#pragma once

#include <cstdint>
#include <string>

extern bool help_shown; // while the help panel is on the screen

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
// At start-up without a document argument: asks for the document's name
// on row 1 of the blank screen and returns it as typed.
std::string ask_document_name();
// F2: asks for the search text in a box over the page into `text` (at most
// `size` - 1 characters and a NUL; left as it was at the end of input),
// and gives the page back as it was.
void ask_search_text(char* text, int16_t size);
// F5: asks for a line number in a box and shows the page that starts with
// it, as `go_to_target` does (a number below 1 is taken for 1; no number
// keeps the line aimed at last).
void ask_target_line();
// The notice that the search text is not in the rest of the document, until
// a key is pressed; the screen is then as it was.
void report_not_found();
// The notice that the document does not fit (the table is full, memory has
// run out, or an input without a size never ends), until a key is pressed;
// the screen is then as it was.
void show_too_big_notice();
// The same box for a stream under -L that reached the most memory it may
// take: it is read no further.
void show_too_long_notice();
// The help panel is taken for gone without putting back the page under it,
// whose copy is of a screen that has since changed size. Whether it was
// shown.
bool drop_help();
// No help panel shown, as at program start.
void reset_help();
