// Reading a text's escape sequences as colours (-R): the SGR sequences
// (ESC [ ... m) colour the text that follows them, every other escape
// sequence is taken out whole, and what is left is the text, each run of it
// with the attribute it is shown in. Colours end with the line: after an LF
// the text is in the document's text colour again, and no sequence goes on
// past an LF, so that reading a line from its first byte with a fresh
// reader gives that line's text and colours.
//
// The bytes may come in pieces of any size: the reader keeps the sequence
// a piece's end cut off.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The colours the SGR sequences have chosen, before they are made an
// attribute.
struct ChosenColours {
    int8_t foreground = -1; // a PC colour, 0 to 15; -1 for the document's text colour
    int8_t background = -1; // the same for the background
    bool bright = false;    // SGR 1: the bright form of the foreground
    bool reverse = false;   // SGR 7: foreground and background swapped
    friend bool operator==(const ChosenColours&, const ChosenColours&) = default;
};

// The PC colour of each ANSI colour number.
inline constexpr std::array<uint8_t, 8> pc_colour_of_ansi = {0, 4, 2, 6, 1, 5, 3, 7};

// The attribute the colours `c` make on a text in `text_attr`.
inline uint8_t attribute_of(const ChosenColours& c, uint8_t text_attr) {
    const int foreground = (c.foreground < 0 ? text_attr & 0x0F : c.foreground) | (c.bright ? 8 : 0);
    const int background = c.background < 0 ? text_attr >> 4 : c.background;
    return static_cast<uint8_t>(c.reverse ? foreground << 4 | background : background << 4 | foreground);
}

// The colours `c` with one SGR parameter applied, but 38 and 48 (which
// start an extended colour). By value, so that they stay in a register.
constexpr ChosenColours with_parameter(ChosenColours c, uint32_t p) {
    constexpr uint8_t bright = 8;
    if (p == 0) {
        c = ChosenColours{};
    } else if (p == 1 || p == 22) {
        c.bright = p == 1;
    } else if (p == 7 || p == 27) {
        c.reverse = p == 7;
    } else if (p >= 30 && p <= 37) {
        c.foreground = static_cast<int8_t>(pc_colour_of_ansi[p - 30]);
    } else if (p >= 90 && p <= 97) {
        c.foreground = static_cast<int8_t>(pc_colour_of_ansi[p - 90] | bright);
    } else if (p >= 40 && p <= 47) {
        c.background = static_cast<int8_t>(pc_colour_of_ansi[p - 40]);
    } else if (p >= 100 && p <= 107) {
        c.background = static_cast<int8_t>(pc_colour_of_ansi[p - 100] | bright);
    } else if (p == 39) {
        c.foreground = -1;
    } else if (p == 49) {
        c.background = -1;
    }
    return c;
}

// Where the reader is in the bytes.
enum class EscapeState : uint8_t {
    text,         // in the text
    escape,       // after an ESC
    intermediate, // after ESC and bytes 20h to 2Fh, before the final byte
    control,      // in a CSI sequence (ESC [), before its final byte
    string,       // in an OSC, DCS, SOS, PM or APC string, before its BEL or ESC '\'
    string_escape // an ESC in such a string: '\' ends it
};

struct EscapeReader {
    EscapeState state = EscapeState::text;
    uint8_t text_attr = 0;            // the document's text colour, in which the text starts and each line starts again
    uint8_t attribute = 0;            // the attribute of the text now
    ChosenColours chosen;             // the colours in force, of which `attribute` is made
    ChosenColours pending;            // the colours of the CSI sequence being read, in force only if it is an SGR
    bool graphic = false;             // the CSI sequence being read may be an SGR: no private marker, no intermediate
    uint32_t parameter = 0;           // the digits so far of its parameter being read, at most 65535
    int8_t extended_step = 0;         // within 38 or 48: how many of its parameters came (38 itself is 1)
    bool extended_background = false; // the extended colour is 48's, not 38's
    bool extended_direct = false;     // it is 38;2 (red, green, blue), not 38;5 (an index)
    uint8_t red = 0;                  // 38;2's red, once it came
    uint8_t green = 0;                // and its green
};

// A run of text, all of it in one attribute.
struct TextRun {
    const uint8_t* text = nullptr; // its first byte
    std::size_t length = 0;        // its bytes; 0 when the bytes read held escapes alone
    uint8_t attribute = 0;         // the attribute it is shown in
};

// A fresh reader for a text shown in `text_attr`.
EscapeReader escape_reader_for(uint8_t text_attr);
// Reads from `p` on: the escape sequences before the next text are taken
// out, and `run` is the text after them, up to the next ESC, or up to and
// including an LF at which the colours change back. Gives where reading
// goes on.
const uint8_t* read_text_run(EscapeReader& reader, const uint8_t* p, const uint8_t* end, TextRun& run);

// Whether the reader is in the text's own colours, in the text or just
// after an ESC, as at a line's start.
inline bool at_line_start(const EscapeReader& reader) {
    return (reader.state == EscapeState::text || reader.state == EscapeState::escape) &&
           reader.chosen == ChosenColours{};
}
// What reading a CSI sequence leaves.
struct SequenceRead {
    const uint8_t* after = nullptr; // where the text goes on; nullptr when it was not such a sequence
    ChosenColours colours;          // the colours in force after it
    uint8_t attribute = 0;          // the attribute made of them
};
// Reads a CSI sequence from `p`, the byte after its ESC, in `colours` on a
// text in `text_attr`, as `read_text_run` would: '[', parameter and
// intermediate bytes, a final byte, all before `end`. nullptr for any
// other sequence, or one that a control byte, a byte from 127 on or `end`
// cuts short. The colours go in and out by value, so that a caller's stay
// in registers.
SequenceRead read_control_sequence(ChosenColours colours, uint8_t text_attr, const uint8_t* p, const uint8_t* end);
// The colours as four bytes, the foreground's lowest, and back.
constexpr uint32_t packed(ChosenColours c) {
    return uint32_t{static_cast<uint8_t>(c.foreground)} | uint32_t{static_cast<uint8_t>(c.background)} << 8 |
           uint32_t{c.bright} << 16 | uint32_t{c.reverse} << 24;
}
constexpr ChosenColours unpacked(uint32_t bytes) {
    return {.foreground = static_cast<int8_t>(bytes & 0xFF),
            .background = static_cast<int8_t>(bytes >> 8 & 0xFF),
            .bright = (bytes >> 16 & 0xFF) != 0,
            .reverse = bytes >> 24 != 0};
}

// What an SGR parameter below 108 does to the colours as four bytes: the
// bytes of `kept` stay, the others become those of `set`. Every parameter
// sets a colour, or all of them, or leaves them.
struct ParameterEffect {
    uint32_t kept = 0; // 0xFF in each byte that stays
    uint32_t set = 0;  // the bytes the others become
};

constexpr std::array<ParameterEffect, 108> parameter_effects = [] {
    std::array<ParameterEffect, 108> effects{};
    const ChosenColours low{};
    const ChosenColours high{.foreground = 5, .background = 5, .bright = true, .reverse = true};
    for (uint32_t p = 0; p < effects.size(); ++p) {
        const auto from_low = packed(with_parameter(low, p));
        const auto from_high = packed(with_parameter(high, p));
        for (unsigned byte = 0; byte < 4; ++byte) {
            const uint32_t mask = uint32_t{0xFF} << (8 * byte);
            if ((from_low & mask) == (packed(low) & mask) && (from_high & mask) == (packed(high) & mask)) {
                effects[p].kept |= mask;
            }
        }
        effects[p].set = from_low & ~effects[p].kept;
    }
    return effects;
}();

// `read_control_sequence` for the shortest SGRs, ESC [ m and ESC [ and one
// or two digits and m, which most escapes of a coloured text are: read
// where they are met, without a call. nullptr for any other sequence.
inline SequenceRead read_short_graphic(ChosenColours met, uint8_t text_attr, const uint8_t* p, const uint8_t* end) {
    if (end - p < 4 || p[0] != '[') {
        return {};
    }
    const auto digit = [](uint8_t b) { return b >= '0' && b <= '9'; };
    uint32_t parameter = 0;
    std::ptrdiff_t length = 2;
    if (digit(p[1])) {
        parameter = p[1] - '0';
        ++length;
        if (digit(p[2])) {
            parameter = parameter * 10 + (p[2] - '0');
            ++length;
        }
    }
    if (p[length - 1] != 'm') {
        return {};
    }
    // 38 or 48 alone starts an extended colour that never comes, and
    // changes nothing, as `with_parameter` leaves them.
    const ParameterEffect effect = parameter_effects[parameter];
    const auto after = unpacked((packed(met) & effect.kept) | effect.set);
    return {p + length, after, attribute_of(after, text_attr)};
}

// An LF in the text, outside any sequence: the colours are the text's
// again, as after the LF that a run of `read_text_run` ends with.
void read_line_end(EscapeReader& reader);

// The PC colour nearest to the colour of 38;5;N or 48;5;N, N from 0 to 255:
// the sixteen colours, the cube of 6 x 6 x 6 and the greys.
uint8_t nearest_to_indexed(unsigned index);
// The PC colour nearest to red, green and blue, as a VGA shows them.
uint8_t nearest_to_rgb(uint8_t red, uint8_t green, uint8_t blue);
