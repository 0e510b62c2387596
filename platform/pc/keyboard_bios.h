// The keyboard BIOS, INT 16h.
#pragma once

#include "platform/pc/registers.h"

// Function 00h (in AH): the next keystroke of the type-ahead buffer in AX,
// its scan code in AH and its character in AL, waiting for one while the
// buffer is empty. Any other function does nothing.
void int16(Regs& regs);
// The wait between two commands: until a keystroke is in the type-ahead
// buffer or the display has offered a size. True when the text mode has
// changed to an offered size (taken first, before any key is looked at),
// false when a key is there.
bool await_key_or_screen_size();
