// The palette's pure rules, checked without a terminal: the VGA colours on
// a 256-colour terminal's fixed colours, when a terminal announces direct
// colour, which palette is shown, and the bytes that set its colours.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/pc/vga_palette.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/terminal_description.h"

namespace {

// The list runs in the PC's own colour order, where 1 is blue and 4 is red, not in ANSI order.
// Blue, 0 0 170, is nearest the cube's 0 0 175, the fourth of six levels, so it is 16 + 3 = 19.
TEST(Palette, VgaColoursOnTheCubeAndTheGreys) {
    // Dark grey and light grey are nearer a grey of the ramp than any of
    // the cube's; brown takes the cube's 95 for its green.
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(nearest_256_colour(vga_palette[colour]), expected[colour]) << "PC colour " << colour;
    }
}

// The cube's greys are 0, 95, 135, 175, 215 and 255 and the ramp's are 8, 18 and so on to 238. The
// two share no colour, so each index from 16 up has one right answer.
TEST(Palette, EveryFixedColourIsItsOwnNearest) {
    for (int index = 16; index < 256; ++index) {
        // Within the cube the index is a number in base 6 with red as its highest digit: 130 gives
        // 114, whose digits 3, 1 and 0 are the levels 175, 95 and 0.
        const int cube = index - 16;
        const int levels[6] = {0, 95, 135, 175, 215, 255};
        const auto level = [&](int at) { return static_cast<uint8_t>(levels[at]); };
        // This is worked out for cube indexes too, where it means nothing and is not used. The
        // choice below also keeps the cube's arithmetic from the greys: at 232 the red digit would
        // be 6, past the end of the levels.
        const auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
        const Rgb colour =
            index < 232 ? Rgb{level(cube / 36), level(cube / 6 % 6), level(cube % 6)} : Rgb{grey, grey, grey};
        EXPECT_EQ(nearest_256_colour(colour), index);
    }
}

// Indexes 0 to 15 are the colours a user's theme may change, so an answer there could show as
// anything. Steps of 15 reach both 0 and 255 and try 18 values of each component.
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
    // The words are matched whole: truecolor and 24bit count, while the British spelling, 256color
    // and a plain yes do not.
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

// A palette asked for wins in both directions, even against what the terminal announces. Direct
// colour decides only when nothing was asked.
TEST(Palette, TheOneAskedForElseByDirectColour) {
    EXPECT_EQ(chosen_palette(std::nullopt, true), Palette::vga);
    EXPECT_EQ(chosen_palette(std::nullopt, false), Palette::terminal);
    EXPECT_EQ(chosen_palette(Palette::vga, false), Palette::vga);
    EXPECT_EQ(chosen_palette(Palette::terminal, true), Palette::terminal);
}

// Direct colour does not depend on the number of colours, so 16 are enough with it. Without it the
// indexes 16 to 255 must exist and mean the fixed colours, which an 88-colour terminal does not
// offer.
TEST(Palette, TheFormOfTheVgasColours) {
    EXPECT_EQ(vga_form(Palette::vga, true, 256), VgaForm::direct);
    EXPECT_EQ(vga_form(Palette::vga, true, 16), VgaForm::direct);
    EXPECT_EQ(vga_form(Palette::vga, false, 256), VgaForm::indexed);
    EXPECT_EQ(vga_form(Palette::vga, false, 88), std::nullopt);
    EXPECT_EQ(vga_form(Palette::vga, false, 16), std::nullopt);
    EXPECT_EQ(vga_form(Palette::terminal, true, 256), std::nullopt);
}

// The second argument picks the background, 48 in place of 38. The direct form carries the
// palette's own values; the indexed form carries the nearest fixed colour, 130 for brown.
TEST(Palette, Sequences) {
    EXPECT_EQ(vga_colour_sequence(6, false, VgaForm::direct), "\x1b[38;2;170;85;0m");
    EXPECT_EQ(vga_colour_sequence(15, true, VgaForm::direct), "\x1b[48;2;255;255;255m");
    EXPECT_EQ(vga_colour_sequence(0, true, VgaForm::direct), "\x1b[48;2;0;0;0m");
    EXPECT_EQ(vga_colour_sequence(6, true, VgaForm::indexed), "\x1b[48;5;130m");
    EXPECT_EQ(vga_colour_sequence(8, false, VgaForm::indexed), "\x1b[38;5;240m");
}

// A terminal of `colours` colours with xterm's strings for them.
TerminalDescription terminal_of(int colours, int pairs) {
    TerminalDescription description;
    description.sgr0 = "\x1b(B\x1b[m";
    description.bold = "\x1b[1m";
    description.rev = "\x1b[7m";
    // The string has three branches: colours below 8 become 3n, those below 16 become 9 and n - 8,
    // the rest 38;5;n. So 4 gives 34, 12 gives 94 and 130 gives 38;5;130.
    description.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    description.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    description.colours = colours;
    description.pairs = pairs;
    return description;
}

TEST(Palette, TheTerminalsOutput) {
    struct Case {
        const char* what;
        std::string_view colorterm;
        int colours, pairs;
        std::optional<Palette> asked;
        std::optional<VgaForm> vga;
        bool rgb, tc, wanted;
    };
    // One name serves two columns of different types: no palette asked for, and no VGA form
    // expected.
    const auto none = std::nullopt;
    // Eight colours rule the VGA's out even when direct colour is announced and the palette asked
    // for, and so does a caller that wants no colours at all.
    const Case cases[] = {
        {"COLORTERM", "truecolor", 256, 65536, none, VgaForm::direct, false, false, true},
        {"RGB", "", 256, 65536, none, VgaForm::direct, true, false, true},
        {"Tc", "", 256, 65536, none, VgaForm::direct, false, true, true},
        {"sixteen colours and direct", "24bit", 16, 256, none, VgaForm::direct, false, false, true},
        {"no direct colour", "", 256, 65536, none, none, false, false, true},
        {"asked on 256 colours", "", 256, 65536, Palette::vga, VgaForm::indexed, false, false, true},
        {"asked on sixteen", "", 16, 256, Palette::vga, none, false, false, true},
        {"the terminal's asked", "truecolor", 256, 65536, Palette::terminal, none, true, true, true},
        {"eight colours", "truecolor", 8, 64, Palette::vga, none, false, false, true},
        {"no colours wanted", "truecolor", 256, 65536, Palette::vga, none, false, false, false},
    };
    for (const Case& c : cases) {
        TerminalDescription description = terminal_of(c.colours, c.pairs);
        description.rgb = c.rgb;
        description.tc = c.tc;
        // Only the VGA form is compared here; the depth that comes with it has its own test.
        EXPECT_EQ(colour_output(description, c.wanted, c.asked, c.colorterm).vga, c.vga) << c.what;
    }
}

TEST(Palette, PenChangesSetOnlyWhatChanges) {
    const TerminalDescription description = terminal_of(256, 65536);
    // This output and the next differ only in the COLORTERM they are given, so the same attributes
    // can be followed in both forms.
    const ColourOutput direct = colour_output(description, true, Palette::vga, "truecolor");
    const ColourOutput indexed = colour_output(description, true, Palette::vga, "");
    // No attribute to come from stands for a pen not known, as at the start, when nothing can be
    // taken as already set. An attribute has its ink in the low four bits and its background in
    // the high four: 0x4E is 14 on 4.
    const auto change = [](std::optional<uint8_t> from, uint8_t to, const ColourOutput& output) {
        const std::optional<Pen> pen = from ? std::optional<Pen>(pen_of(*from, output)) : std::nullopt;
        return pen_change(pen, pen_of(to, output), output);
    };
    // Yellow on red: everything set, in one sequence after the reset.
    EXPECT_EQ(change(std::nullopt, 0x4E, direct), "\x1b(B\x1b[0;38;2;255;255;85;48;2;170;0;0m");
    // The ink stays 14 while the background goes from 4 to 1, so only a 48 sequence is sent; the
    // next line is the reverse case.
    EXPECT_EQ(change(0x4E, 0x1E, direct), "\x1b[48;2;0;0;170m");
    EXPECT_EQ(change(0x1E, 0x1F, direct), "\x1b[38;2;255;255;255m");
    EXPECT_EQ(change(0x1F, 0x1F, direct), "");
    // Bright colours are colours of their own, never bold.
    EXPECT_EQ(change(0x07, 0x08, indexed), "\x1b[38;5;240m");
    // Ink and background both change, to 0 on 6, and share one sequence: 16 is the cube's black
    // and 130 its brown.
    EXPECT_EQ(change(0x08, 0x60, indexed), "\x1b[38;5;16;48;5;130m");
    EXPECT_FALSE(pen_of(0x0F, direct).bold);
    // Black on black is a colour like any other.
    EXPECT_EQ(change(0x07, 0x00, direct), "\x1b[38;2;0;0;0m");
}

} // namespace
