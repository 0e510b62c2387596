// The 256-colour terminal's fixed colours, as xterm set them and every
// 256-colour terminal since keeps them: the cube's six levels a channel,
// and 24 greys from 8 to 238 in steps of 10.
#include "platform/terminal/palette.h"

#include <array>

namespace {

constexpr std::array<int, 6> cube_levels = {0, 95, 135, 175, 215, 255};
constexpr int first_cube_colour = 16;
constexpr int first_grey = 232;
constexpr int greys = 24;

// Takes 16 to 255 only: a lower index would reach before the cube's levels. The cube counts blue
// fastest, then green, then red: 110 is 94 into it, so levels 2, 3 and 4, which give 135, 175,
// 215.
Rgb colour_of(int index) {
    if (index >= first_grey) {
        const auto level = static_cast<uint8_t>(8 + 10 * (index - first_grey));
        return {level, level, level};
    }
    const int cube = index - first_cube_colour;
    return {static_cast<uint8_t>(cube_levels[cube / 36]), static_cast<uint8_t>(cube_levels[cube / 6 % 6]),
            static_cast<uint8_t>(cube_levels[cube % 6])};
}

// The square of the distance is enough to compare by, and at most 3 * 255 * 255 fits an int.
int distance(Rgb a, Rgb b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

} // namespace

bool announces_direct_colour(std::string_view colorterm, bool rgb_capability, bool tc_capability) {
    return colorterm == "truecolor" || colorterm == "24bit" || rgb_capability || tc_capability;
}

Palette chosen_palette(std::optional<Palette> asked, bool direct_colour) {
    return asked.value_or(direct_colour ? Palette::vga : Palette::terminal);
}

// Of two colours as near, the cube's: it comes first.
int nearest_256_colour(Rgb colour) {
    // The search leaves out 0 to 15, which terminals let their users recolour. For 170, 170, 170
    // the cube's nearest, 175 a channel, is 75 away and the grey 168 only 12, so 248 is taken.
    int nearest = first_cube_colour;
    for (int index = first_cube_colour + 1; index < first_grey + greys; ++index) {
        if (distance(colour_of(index), colour) < distance(colour_of(nearest), colour)) {
            nearest = index;
        }
    }
    return nearest;
}

// Direct colour goes before the count of colours; without it, fewer than 256 colours give no form,
// even when the VGA palette was chosen.
std::optional<VgaForm> vga_form(Palette palette, bool direct_colour, int colours) {
    if (palette == Palette::terminal) {
        return std::nullopt;
    }
    if (direct_colour) {
        return VgaForm::direct;
    }
    if (colours >= 256) {
        return VgaForm::indexed;
    }
    return std::nullopt;
}

std::string vga_colour_sequence(int pc_colour, bool background, VgaForm form) {
    // Only the low four bits count, so a background must come already shifted down from its
    // attribute byte.
    const Rgb rgb = vga_palette[pc_colour & 0x0F];
    std::string sequence = background ? "\x1b[48;" : "\x1b[38;";
    if (form == VgaForm::direct) {
        sequence += "2;" + std::to_string(rgb.red) + ";" + std::to_string(rgb.green) + ";" + std::to_string(rgb.blue);
    } else {
        sequence += "5;" + std::to_string(nearest_256_colour(rgb));
    }
    return sequence + "m";
}
