// Which colours the PC's sixteen become on a terminal: the VGA's own, as
// direct colour or as the nearest of a 256-colour terminal's cube and grey
// ramp, or the terminal's sixteen ANSI colours, which every theme redefines.
// Pure rules, no terminal state.
#pragma once

#include <optional>
#include <string_view>

#include "platform/pc/vga_palette.h"

// What --palette names: "vga" or "terminal".
enum class Palette { vga, terminal };

// A terminal announces direct colour by COLORTERM "truecolor" or "24bit",
// or by terminfo's RGB capability or tmux's Tc.
bool announces_direct_colour(std::string_view colorterm, bool rgb_capability, bool tc_capability);

// The palette shown: the one asked for; without, the VGA's where the
// terminal announces direct colour (it was set up to show exact colours),
// else the terminal's own.
Palette chosen_palette(std::optional<Palette> asked, bool direct_colour);

// The nearest colour, by distance in RGB, of a 256-colour terminal's
// 6 × 6 × 6 cube (16 to 231) and grey ramp (232 to 255). Never one of 0 to
// 15: those are the theme's.
int nearest_256_colour(Rgb colour);
