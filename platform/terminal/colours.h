// How a PC attribute looks on a terminal: the PC's 16 colours on the
// terminal's 16 ANSI colours, or the nearest a poorer terminal has. Pure
// rules, no terminal state.
#pragma once

#include <cstdint>

enum class ColourDepth { none, eight, sixteen };

// What the terminal offers decides the depth: 16 colours need 256 pairs,
// 8 colours need 64.
ColourDepth colour_depth(bool has_colours, int colours, int pairs);

// The ANSI colour (0 to 15) of a PC colour (0 to 15): the PC counts blue,
// green, red, bright from bit 0 up; ANSI counts red, green, blue, bright.
int ansi_colour(int pc_colour);

// How one cell is drawn: a colour pair (0 when the terminal has no colour),
// bold and reverse video, and whether its character must show as a blank
// because the pair stands for a look the cell's own colours cannot have.
struct CellLook {
    int pair = 0;
    bool bold = false;
    bool reverse = false;
    bool blank = false;
};
CellLook cell_look(uint8_t attribute, ColourDepth depth);

// The colour pairs the looks use, numbered 1 to `highest_pair`, each with
// its ANSI foreground and background.
struct PairColours {
    int foreground;
    int background;
};
int highest_pair(ColourDepth depth);
PairColours pair_colours(int pair, ColourDepth depth);
