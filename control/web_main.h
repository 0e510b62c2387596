// What the page (platform/web/page.js) calls in the program. The page owns the
// document's bytes, written into the program's file system under their own
// name, the grid of cells it shows and the browser's key events; the
// program owns the stand-in PC, on which the viewer runs as it does on a
// terminal.
#pragma once

#include <cstdint>

extern "C" {

// One run of the viewer on a fresh PC of the given size, from start-up to
// Esc or to one of its refusals, showing the document in the code page of
// that number, read as UTF-8 when `utf8` is 1 (its name too), every line
// of it when `large` is 1 (as -L reads it), else its first 16000, its
// escape sequences as colours when `colour_escapes` is 1 (as -R reads them),
// a search text without capitals matching its letters in either case when
// `ignore_case` is 1 (as -i searches): with the document of that name, or with the file-name prompt when the name is
// empty. While the viewer waits for a key the run
// sleeps and the browser goes on; the page learns of it through what is
// shown. Returns the viewer's exit status.
int pel_web_run(int columns, int rows, int code_page, int utf8, int large, int colour_escapes, int ignore_case,
                const char* name);

// The largest screen the viewer is made for, in columns and rows: the page
// offers none larger.
int pel_web_widest_screen();
int pel_web_tallest_screen();

// The code pages the viewer knows, one a line: the number, a blank, and
// what the code page was made for.
const char* pel_web_code_pages();

// A browser key event typed into the PC's type-ahead buffer: its key and
// code as the browser names them, the character it types (0 for none) and
// the browser_modifier bits (platform/web/keys.h). 1 when it was a key of
// the PC, which the page then keeps from the browser; 0 otherwise.
int pel_web_key(const char* key, const char* code, int character, int modifiers);

// A click or a tap on the cell at (row, column) of the screen, typed as the
// key it stands for (platform/pc/pointer_keys.h): 1 when it stood for one.
int pel_web_click(int row, int column);
// Notches of the wheel, down the document when positive, typed as three Up
// or Down each, or one with Shift (`fine`).
void pel_web_wheel(int notches, int fine);
// A swipe that has covered `lines` lines, down the document when positive,
// typed as one Up or Down a line.
void pel_web_scroll(int lines);

// 1 while the viewer asks for the document's name and nothing has answered
// yet: a file the user chooses then answers the prompt.
int pel_web_asks_for_name();
// Answers the file-name prompt with `name`, as if typed, replacing
// whatever was typed so far.
void pel_web_answer_name(const char* name);

// The window has room for a screen of this size now: the viewer takes it
// when it waits for a command, and lays the screen out anew, as on a
// terminal that changed size.
void pel_web_offer_size(int columns, int rows);

// Ends the run as soon as it can: every wait for a key from now on is
// answered with Esc (the end of input while a line is typed), and nothing
// more is shown.
void pel_web_end_run();

// While the page hands the viewer a file (reading it, answering the
// file-name prompt or starting a run for it), what is typed is held, not
// typed into the PC: the prompt, or a run about to end, would take it.
// Released, it goes into the type-ahead buffer after anything typed
// meanwhile (the name at the prompt), in order, as a terminal's type-ahead
// waits for the viewer. A run that starts keeps what is held.
void pel_web_hold_keys();
void pel_web_release_keys();

// The Unicode character the page shows for a byte in the PC's code page.
uint32_t pel_web_glyph(int byte);
}
