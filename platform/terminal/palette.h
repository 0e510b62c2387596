// Which colours the PC's sixteen become on a terminal: the VGA's own, as
// direct colour or as the nearest of a 256-colour terminal's cube and grey
// ramp, or the terminal's sixteen ANSI colours, which every theme redefines.
// Pure rules, no terminal state.
#pragma once

#include <optional>
#include <string>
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

// How the VGA's colours reach a terminal of sixteen colours or more: as
// direct colour, or as the nearest of the 256.
enum class VgaForm { direct, indexed };

// The form for the palette chosen on a terminal of `colours` colours;
// nothing where the terminal's sixteen ANSI colours are sent.
std::optional<VgaForm> vga_form(Palette palette, bool direct_colour, int colours);

// The sequence that sets the foreground, or the background, to a PC colour
// as the VGA shows it: ESC [ 38;2;170;85;0 m, or ESC [ 48;5;130 m.
std::string vga_colour_sequence(int pc_colour, bool background, VgaForm form);
