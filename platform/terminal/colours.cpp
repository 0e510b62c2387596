// The rules from PC attributes to terminal colours. Pair 0 is the
// terminal's default colours and is never used for a cell: PC black is
// ANSI black, not whatever the terminal's background happens to be.
#include "platform/terminal/colours.h"

#include <string_view>

namespace {

constexpr int ansi_white = 7;

// One SGR sequence, ESC [ parameters m, with nothing else in it.
bool plain_sgr(std::string_view bytes) {
    if (bytes.size() < 3 || bytes.substr(0, 2) != "\x1b[" || bytes.back() != 'm') {
        return false;
    }
    for (const char c : bytes.substr(2, bytes.size() - 3)) {
        if ((c < '0' || c > '9') && c != ';') {
            return false;
        }
    }
    return true;
}

// Adds `piece` to `bytes`, joined with an SGR sequence just before it into
// one: ESC [ 3 7 m and ESC [ 4 4 m become ESC [ 3 7 ; 4 4 m.
void add_sgr(std::string& bytes, size_t& last_sgr, std::string_view piece) {
    if (piece.empty()) {
        return;
    }
    const size_t escape = piece.rfind('\x1b');
    const bool joinable = escape != std::string_view::npos && plain_sgr(piece.substr(escape));
    if (joinable && escape == 0 && last_sgr != std::string::npos) {
        std::string parameters(piece.substr(2, piece.size() - 3));
        bytes.pop_back(); // the 'm'
        if (bytes.back() == '[') {
            bytes += '0'; // ESC [ m is ESC [ 0 m
        }
        bytes += ';';
        bytes += parameters.empty() ? "0" : parameters;
        bytes += 'm';
        return;
    }
    bytes += piece;
    last_sgr = joinable ? bytes.size() - (piece.size() - escape) : std::string::npos;
}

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

ColourOutput colour_output(const TerminalDescription& description, bool wanted, std::optional<Palette> palette,
                           std::string_view colorterm) {
    ColourOutput output{ColourDepth::none, description.sgr0,  description.bold, description.rev,
                        description.setaf, description.setab, std::nullopt};
    const bool has_colours = !description.setaf.empty() && !description.setab.empty();
    if (wanted) {
        output.depth = colour_depth(has_colours, description.colours, description.pairs);
    }
    // Terminals of eight colours or none show what they always have.
    if (output.depth == ColourDepth::sixteen) {
        const bool direct = announces_direct_colour(colorterm, description.rgb, description.tc);
        output.vga = vga_form(chosen_palette(palette, direct), direct, description.colours);
    }
    return output;
}

Pen pen_of(uint8_t attribute, const ColourOutput& output) {
    if (output.vga) {
        // Every attribute has its own colours, black on black too.
        return {attribute & 0x0F, attribute >> 4, false, false};
    }
    const CellLook look = cell_look(attribute, output.depth);
    Pen pen{-1, -1, look.bold, look.reverse};
    if (look.pair != 0) {
        const PairColours colours = pair_colours(look.pair, output.depth);
        pen.foreground = colours.foreground;
        pen.background = colours.background;
    }
    return pen;
}

std::string pen_change(const std::optional<Pen>& from, const Pen& to, const ColourOutput& output) {
    if (from == to) {
        return {};
    }
    // Bold and reverse video are turned off only by turning everything off.
    const bool reset = !from || (from->bold && !to.bold) || (from->reverse && !to.reverse) ||
                       (from->foreground >= 0 && to.foreground < 0) || (from->background >= 0 && to.background < 0);
    const Pen before = reset ? Pen{} : *from;
    std::string bytes;
    size_t last_sgr = std::string::npos;
    if (reset) {
        add_sgr(bytes, last_sgr, output.sgr0);
    }
    if (to.bold && !before.bold) {
        add_sgr(bytes, last_sgr, output.bold);
    }
    if (to.reverse && !before.reverse) {
        add_sgr(bytes, last_sgr, output.rev);
    }
    if (to.foreground >= 0 && to.foreground != before.foreground) {
        add_sgr(bytes, last_sgr,
                output.vga ? vga_colour_sequence(to.foreground, false, *output.vga)
                           : expand(output.setaf, to.foreground));
    }
    if (to.background >= 0 && to.background != before.background) {
        add_sgr(bytes, last_sgr,
                output.vga ? vga_colour_sequence(to.background, true, *output.vga)
                           : expand(output.setab, to.background));
    }
    return bytes;
}
