// How a PC attribute looks on a terminal: the PC's 16 colours as the VGA's
// own or on the terminal's 16 ANSI colours, or the nearest a poorer
// terminal has, and the bytes that set that look. Pure rules, no terminal
// state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/palette.h"
#include "platform/terminal/terminal_description.h"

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

// How the terminal is given a look: the depth chosen, the strings of its
// description that set looks and colours, and on a terminal of sixteen
// colours or more the form of the VGA's own colours where they are sent.
struct ColourOutput {
    ColourDepth depth = ColourDepth::none;
    std::string sgr0, bold, rev, setaf, setab;
    std::optional<VgaForm> vga; // nothing: the terminal's sixteen ANSI colours
};
// Without `wanted` the terminal is used as one that has no colours. The
// palette is the one asked for, else the one the terminal's announcing of
// direct colour (by COLORTERM, given here, or by its description) chooses.
ColourOutput colour_output(const TerminalDescription& description, bool wanted,
                           std::optional<Palette> palette = std::nullopt, std::string_view colorterm = {});

// What a cell is drawn in: colours (-1: the terminal's own), ANSI colours
// or, where the VGA's are sent, PC colours; bold and reverse video.
struct Pen {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;
    bool operator==(const Pen&) const = default;
};
Pen pen_of(uint8_t attribute, const ColourOutput& output);

// The bytes that change the terminal's pen from `from` (nothing: not known)
// to the pen of `attribute`, setting only what differs; nothing when it is
// the same. Settings that would be separate sequences of the ECMA-48 form
// go out as one.
std::string pen_change(const std::optional<Pen>& from, const Pen& to, const ColourOutput& output);
