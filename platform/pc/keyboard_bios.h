// The keyboard BIOS, INT 16h.
#pragma once

#include "platform/pc/registers.h"

// Function 00h (in AH): the next keystroke of the type-ahead buffer in AX,
// its scan code in AH and its character in AL, waiting for one while the
// buffer is empty. Any other function does nothing.
void int16(Regs& regs);

// What ended the wait between two commands.
enum class CommandWait {
    screen_size, // the text mode has changed to a size the display offered
    key,         // a keystroke is in the type-ahead buffer
    news,        // the document has news: bytes to read, or a change to its file
};
// The wait between two commands: until the display has offered a size
// (taken first, before any key is looked at), a keystroke is in the
// type-ahead buffer, or, with no key typed, the document has news:
// `news_now` says it has some without waiting, else `news` (a descriptor,
// or -1) is readable when it has.
CommandWait await_command(int news, bool news_now);
