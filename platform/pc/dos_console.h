// DOS console services: console output at the cursor, standard input, and
// the code page of the display and the keyboard.
#pragma once

#include <cstdint>
#include <string>

// INT 21h function 06h: `character` written at the cursor, which moves on.
void dos_direct_console_output(uint8_t character);
// What a keystroke does to the line being typed at the console.
enum class LineKey {
    edits,      // the line takes it, or gives characters back, or it does nothing
    ends_line,  // Enter: the line is handed over
    ends_input, // Ctrl-Z or Ctrl-D: the line is handed over, and the input ends with it
};
// The console's editing of the typed `line` by the keystroke `key`: a
// character is added (up to the 127 DOS takes), Backspace gives the last
// one back and Esc all of them; the line's end and the input's are told.
LineKey edit_typed_line(std::string& line, uint16_t key);
// INT 21h function 3Fh on handle 0: on the console one edited, echoed line
// ending in CR LF (a Ctrl-Z at its start stands for the end of input);
// otherwise the next bytes of the redirected input. 0 at the end.
int dos_read_standard_input(uint8_t* buffer, int capacity);
// INT 21h AX=4400h on handle 0: whether standard input is the console,
// rather than redirected from a file or a pipe.
bool dos_standard_input_is_console();
// INT 21h AX=6602h, set global code page: the display and the keyboard take
// code page `number`. False, and nothing changes, when it is not known.
bool dos_set_global_code_page(uint16_t number);
