// The video BIOS, INT 10h: the function in AH, its arguments in the other
// registers, its answers given back in them. The machine has the services
// the viewer calls: 01h the cursor shape, 02h and 03h the cursor position
// (display page 0 only), 06h and 07h a window scrolled up or down, 09h a
// character and attribute repeated from the cursor, 10h (AL=03h) blinking
// or bright backgrounds, 12h (BL=10h) the EGA's information and 1Ah the
// display combination. Any other function does nothing.
#pragma once

#include "platform/pc/registers.h"

// Runs the service `regs` asks for, noted in the machine's log when it keeps one.
void int10(Regs& regs);
