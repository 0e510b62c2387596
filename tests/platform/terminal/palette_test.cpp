// The palette's pure rules, checked without a terminal: the VGA colours on
// a 256-colour terminal's fixed colours, when a terminal announces direct
// colour, and which palette is shown.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/pc/vga_palette.h"
#include "platform/terminal/palette.h"

namespace {

TEST(Palette, VgaColoursOnTheCubeAndTheGreys) {
    // Dark grey and light grey are nearer a grey of the ramp than any of
    // the cube's; brown takes the cube's 95 for its green.
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(nearest_256_colour(vga_palette[colour]), expected[colour]) << "PC colour " << colour;
    }
}

TEST(Palette, EveryFixedColourIsItsOwnNearest) {
    for (int index = 16; index < 256; ++index) {
        const int cube = index - 16;
        const int levels[6] = {0, 95, 135, 175, 215, 255};
        const auto level = [&](int at) { return static_cast<uint8_t>(levels[at]); };
        const auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
        const Rgb colour =
            index < 232 ? Rgb{level(cube / 36), level(cube / 6 % 6), level(cube % 6)} : Rgb{grey, grey, grey};
        EXPECT_EQ(nearest_256_colour(colour), index);
    }
}

TEST(Palette, NeverTheThemesSixteen) {
    for (int red = 0; red < 256; red += 15) {
        for (int green = 0; green < 256; green += 15) {
            for (int blue = 0; blue < 256; blue += 15) {
                const int index = nearest_256_colour(
                    {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)});
                EXPECT_GE(index, 16);
                EXPECT_LE(index, 255);
            }
        }
    }
}

TEST(Palette, DirectColourAnnounced) {
    struct Case {
        std::string_view colorterm;
        bool rgb, tc, direct;
    };
    const Case cases[] = {
        {"truecolor", false, false, true}, {"24bit", false, false, true},       {"", true, false, true},
        {"", false, true, true},           {"", false, false, false},           {"256color", false, false, false},
        {"yes", false, false, false},      {"truecolour", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(announces_direct_colour(c.colorterm, c.rgb, c.tc), c.direct)
            << "COLORTERM=" << c.colorterm << " RGB " << c.rgb << " Tc " << c.tc;
    }
}

TEST(Palette, TheOneAskedForElseByDirectColour) {
    EXPECT_EQ(chosen_palette(std::nullopt, true), Palette::vga);
    EXPECT_EQ(chosen_palette(std::nullopt, false), Palette::terminal);
    EXPECT_EQ(chosen_palette(Palette::vga, false), Palette::vga);
    EXPECT_EQ(chosen_palette(Palette::terminal, true), Palette::terminal);
}

} // namespace
