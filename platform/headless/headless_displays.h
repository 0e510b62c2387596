// The displays the headless machine can stand for, told apart the way the
// viewer tells them apart: by what the adapter identification services of
// their BIOS answer. An MDA and a CGA answer neither service; the video mode
// the machine was started in (7, or 2 or 3) is what separates them.
#pragma once

#include <cstdint>

enum class Display {
    ega_colour,        // EGA BIOS with a colour display, no display-combination service
    ega_mono,          // EGA BIOS with a monochrome display, no display-combination service
    vga_colour,        // active display code 08h
    vga_mono,          // active display code 07h
    mcga_colour,       // active display code 0Ch
    mcga_mono,         // active display code 0Bh
    mda,               // no EGA-class BIOS
    cga,               // no EGA-class BIOS
    other_combination, // both services answer with a code of no class of its own
};

// Makes the machine's identification services answer as the display does.
// `other_code` is the active display code of `other_combination` (02h, a
// CGA display on a VGA BIOS, unless told otherwise).
void headless_display(Display display, uint8_t other_code = 0x02);
