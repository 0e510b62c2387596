// The console services: screen geometry, cursor, scrolling, repeated
// characters, text output, keys, and the standard-input and console-output
// operations of the prompts. They keep no state of their own: every call
// asks the BIOS or the BIOS data area afresh.
#pragma once

#include <cstdint>

constexpr int16_t hidden_cursor_shape = 0x2000;
constexpr int16_t scroll_up = 0x06;
constexpr int16_t scroll_down = 0x07;

void get_screen_geometry(int16_t& video_mode, int16_t& last_row, int16_t& columns);
void set_cursor(int16_t row, int16_t column);
void get_cursor(int16_t& row, int16_t& column);
int16_t hide_cursor();
void set_cursor_shape(int16_t shape);

void clear_screen(int16_t bottom_row, int16_t columns);
void scroll_window(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t lines, int16_t function,
                   int16_t fill_attr);
void put_char_repeat(int16_t character, int16_t count, int16_t attr);

int16_t read_key();

void write_text(int16_t use_bios, int16_t attr, const char* text);
void write_text_stay(int16_t use_bios, int16_t attr, const char* text);
void bios_write_text(int16_t attr, const char* text, bool final_cursor_step);

void read_line(char* buffer, int16_t capacity);
void read_number(int16_t& value);
void console_write(const char* text);

// The code page the screen shows the bytes in and the keyboard types them
// by; a number the machine does not know leaves the one in force.
void select_code_page(int16_t number);

// The adapter class (1 to 8, or -1) and the blink selection.
int16_t detect_adapter();
void set_blink(int16_t value);
