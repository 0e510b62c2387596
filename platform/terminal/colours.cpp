// The rules from PC attributes to terminal colours. Pair 0 is the
// terminal's default colours and is never used for a cell: PC black is
// ANSI black, not whatever the terminal's background happens to be.
#include "platform/terminal/colours.h"

namespace {

constexpr int ansi_white = 7;

} // namespace

ColourDepth colour_depth(bool has_colours, int colours, int pairs) {
    if (has_colours && colours >= 16 && pairs > highest_pair(ColourDepth::sixteen)) {
        return ColourDepth::sixteen;
    }
    if (has_colours && colours >= 8 && pairs > highest_pair(ColourDepth::eight)) {
        return ColourDepth::eight;
    }
    return ColourDepth::none;
}

int ansi_colour(int pc_colour) { return (pc_colour & 0b1010) | ((pc_colour & 1) << 2) | ((pc_colour >> 2) & 1); }

CellLook cell_look(uint8_t attribute, ColourDepth depth) {
    const int foreground = attribute & 0x0F;
    const int background = attribute >> 4; // bright backgrounds, never blinking
    CellLook look;
    switch (depth) {
    case ColourDepth::sixteen:
        // One pair per attribute; black on black, which would need pair 0,
        // looks the same as a blank in light grey on black.
        look.pair = attribute == 0 ? ansi_white : attribute;
        look.blank = attribute == 0;
        break;
    case ColourDepth::eight: {
        // Bright foregrounds become bold, bright backgrounds go dark.
        int ink = ansi_colour(foreground) & 7;
        const int paper = ansi_colour(background) & 7;
        look.bold = (foreground & 8) != 0;
        if (ink == 0 && look.bold && paper == 0) {
            ink = ansi_white; // dark grey on black: bold black may not show at all
            look.bold = false;
        }
        look.pair = paper * 8 + ink;
        if (look.pair == 0) {
            look.pair = ansi_white;
            look.blank = true;
        }
        break;
    }
    case ColourDepth::none:
        look.reverse = background != 0;
        look.bold = (foreground & 8) != 0;
        look.blank = foreground == background;
        break;
    }
    return look;
}

int highest_pair(ColourDepth depth) {
    switch (depth) {
    case ColourDepth::sixteen: return 255;
    case ColourDepth::eight: return 63;
    case ColourDepth::none: break;
    }
    return 0;
}

PairColours pair_colours(int pair, ColourDepth depth) {
    if (depth == ColourDepth::sixteen) {
        return {ansi_colour(pair & 0x0F), ansi_colour(pair >> 4)};
    }
    return {pair & 7, pair >> 3};
}
