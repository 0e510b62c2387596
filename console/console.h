// The console services: screen geometry, cursor, scrolling, repeated
// characters, text output, keys, and the standard-input and console-output
// operations of the prompts. Apart from the one buffered standard-input
// stream (console/standard_input.cpp) they keep no state of their own:
// every call asks the BIOS or the BIOS data area afresh. Rows and columns
// count from 0 at the top left of display page 0; an attribute is the PC's
// colour byte (background in the high four bits, foreground in the low
// four).
#pragma once

#include <cstdint>
#include <deque>

// The cursor shape that hides the cursor: bit 5 of the start line set.
constexpr int16_t hidden_cursor_shape = 0x2000;
// The two functions of the video BIOS's window scroll: `scroll_up` moves
// the rows up, and the freed rows come in at the bottom; `scroll_down`
// moves them down, and the freed rows come in at the top.
constexpr int16_t scroll_up = 0x06;
constexpr int16_t scroll_down = 0x07;

// The adapter classes `detect_adapter` tells apart.
namespace adapter_class {
constexpr int16_t unknown = -1;    // display combination services that name no known pair
constexpr int16_t ega_mono = 1;    // EGA with a monochrome display
constexpr int16_t ega_colour = 2;  // EGA with a colour display
constexpr int16_t vga_mono = 3;    // VGA with a monochrome display
constexpr int16_t vga_colour = 4;  // VGA with a colour display
constexpr int16_t mcga_mono = 5;   // MCGA with a monochrome display
constexpr int16_t mcga_colour = 6; // MCGA with a colour display
constexpr int16_t mda = 7;         // no EGA services, video mode 7
constexpr int16_t cga = 8;         // no EGA services, a colour mode
} // namespace adapter_class

// The EGA, VGA and MCGA: the adapters whose BIOS chooses between blinking
// and bright backgrounds (`set_blink`).
constexpr bool in_ega_vga_family(int16_t adapter) {
    return adapter >= adapter_class::ega_mono && adapter <= adapter_class::mcga_colour;
}

// The video mode, the last row and the columns, from the BIOS data area; the
// last row is 24 where the BIOS keeps no row count.
void get_screen_geometry(int16_t& video_mode, int16_t& last_row, int16_t& columns);
// Puts the cursor at `row`, `column`.
void set_cursor(int16_t row, int16_t column);
// Where the cursor is.
void get_cursor(int16_t& row, int16_t& column);
// Hides the cursor and gives the shape it had, for `set_cursor_shape` to
// bring back.
int16_t hide_cursor();
// Gives the cursor `shape`: its start line in the high byte, its end line in
// the low byte (`hidden_cursor_shape` hides it).
void set_cursor_shape(int16_t shape);

// Blanks rows 0 to `bottom_row`, `columns` wide, in attribute 07h and puts
// the cursor at the top left.
void clear_screen(int16_t bottom_row, int16_t columns);
// Moves the rows of the window from (`top`, `left`) to (`bottom`, `right`)
// by `lines` rows in the direction `function` names (`scroll_up` or
// `scroll_down`); the rows that come free are blanks in `fill_attr`, and
// `lines` 0 (or more than the window's rows) blanks the whole window.
void scroll_window(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t lines, int16_t function,
                   int16_t fill_attr);
// Writes `character` `count` times in `attr` from the cursor on, through the
// video BIOS; the cursor stays where it is, and a count below 1 writes none.
void put_char_repeat(int16_t character, int16_t count, int16_t attr);

// Waits for a keystroke and gives its scan code; the character is dropped.
int16_t read_key();
// What `read_command_key` gives when the screen changed size before a key
// came, and when the document had news first: no scan code is negative.
constexpr int16_t new_screen_size = -1;
constexpr int16_t document_news = -2;
// The wait between two commands: the scan code of the next key as
// `read_key` gives it; `new_screen_size` once the screen has taken the
// display's new size, which the BIOS data area then tells; or, while no
// key is typed, `document_news` when `news_now` or once `news` (a
// descriptor, or -1) is readable.
int16_t read_command_key(int news = -1, bool news_now = false);
// The keystrokes typed and not yet read, the first typed first: the scan
// code in the high byte, the character in the low byte.
const std::deque<uint16_t>& typed_keystrokes();

// Text output from the cursor on, in `attr`, cut at the right edge of the
// row. `use_bios` chooses the path: false stores the cells straight into
// text video memory, true has the video BIOS write them one at a time
// (`bios_write_text`), for a CGA. The two paths give the same cells; they
// differ only in where `write_text_stay` leaves the cursor.
//
// Writes `text` and puts the cursor behind the whole text, on either path
// (past the edge when the text was cut).
void write_text(bool use_bios, int16_t attr, const char* text);
// Writes `text` and leaves the cursor: on the direct path where the text
// began, on the BIOS path on the last character written (where the BIOS was
// last told to write).
void write_text_stay(bool use_bios, int16_t attr, const char* text);
// The BIOS path: the cursor is put on each cell and one character written
// there; `final_cursor_step` then puts it behind the whole text.
void bios_write_text(int16_t attr, const char* text, bool final_cursor_step);

// Reads one line of standard input into `buffer`: at most `capacity` - 1
// characters and a NUL, the rest of a longer line dropped. At the end of the
// input the buffer is left as it was.
void read_line(char* buffer, int16_t capacity);
// Reads a number from standard input as "%d" would and drops the rest of its
// line; `value` is left as it was when no number came.
void read_number(int16_t& value);
// The same for a number of up to `most_digits` digits, wide enough for
// any of them; one of more digits reads as 10 to the `most_digits`.
void read_long_number(int64_t& value, int most_digits);
// Whether the line and number input take the keys typed: standard input
// is the console, and its input has not ended.
bool prompts_read_keys();
// Writes `text` to the console through DOS, from the cursor on.
void console_write(const char* text);

// The code page the screen shows the bytes in and the keyboard types them
// by; a number the machine does not know leaves the one in force.
void select_code_page(int16_t number);

// The adapter class, from the answers of the video BIOS's identification
// services and the video mode.
int16_t detect_adapter();
// Chooses what bit 7 of an attribute does on the EGA/VGA family: 1 blinks
// the character, 0 gives a bright background.
void set_blink(int16_t value);
