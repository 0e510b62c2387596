// The keyboard BIOS, INT 16h.
#pragma once

#include "platform/pc/pc.h"

// Function 00h (in AH): the next keystroke of the type-ahead buffer in AX,
// its scan code in AH and its character in AL, waiting for one while the
// buffer is empty. Any other function does nothing.
void int16(Regs& regs);
