// The escape sequences' grammar, a byte at a time, and the SGR parameters
// as PC colours. The text between sequences is found with `memchr`, so
// that a text without escapes costs a scan for ESC and nothing more.
//
// ANSI numbers its eight colours black, red, green, yellow, blue, magenta,
// cyan, white; the PC black, blue, green, cyan, red, magenta, brown, light
// grey: ANSI's red is the PC's red, its yellow the PC's brown.
#include "document/colour_escapes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/pc/vga_palette.h"

namespace {

constexpr uint8_t escape_byte = 27;
constexpr uint8_t bell = 7;
constexpr uint8_t line_end = 10;
constexpr uint32_t parameter_limit = 65535;
constexpr uint8_t bright_bit = 8;

// The six levels of each of red, green and blue in the cube of 38;5;16 to
// 38;5;231.
constexpr std::array<uint8_t, 6> cube_levels = {0, 95, 135, 175, 215, 255};

void set_extended(EscapeReader& r, uint8_t colour) {
    (r.extended_background ? r.pending.background : r.pending.foreground) = static_cast<int8_t>(colour);
}

uint8_t channel(uint32_t value) { return static_cast<uint8_t>(value > 255 ? 255 : value); }

// The parameters after 38 or 48: 5 and an index, or 2 and red, green and
// blue. Anything else ends the extended colour, and the parameter is lost.
void take_extended(EscapeReader& r, uint32_t p) {
    if (r.extended_step == 1) {
        r.extended_direct = p == 2;
        r.extended_step = p == 2 || p == 5 ? 2 : 0;
        return;
    }
    if (!r.extended_direct) {
        if (p <= 255) {
            set_extended(r, nearest_to_indexed(p));
        }
        r.extended_step = 0;
    } else if (r.extended_step == 2) {
        r.red = channel(p);
        r.extended_step = 3;
    } else if (r.extended_step == 3) {
        r.green = channel(p);
        r.extended_step = 4;
    } else {
        set_extended(r, nearest_to_rgb(r.red, r.green, channel(p)));
        r.extended_step = 0;
    }
}

// One SGR parameter, into the pending colours.
void take_parameter(EscapeReader& r, uint32_t p) {
    if (r.extended_step > 0) {
        take_extended(r, p);
    } else if (p == 38 || p == 48) {
        r.extended_step = 1;
        r.extended_background = p == 48;
    } else {
        r.pending = with_parameter(r.pending, p);
    }
}

void start_control(EscapeReader& r) {
    r.state = EscapeState::control;
    r.pending = r.chosen;
    r.graphic = true;
    r.parameter = 0;
    r.extended_step = 0;
}

// The colours back to the text's, as at a line's start.
void colours_back(EscapeReader& r) {
    r.chosen = ChosenColours{};
    r.attribute = r.text_attr;
}

// The byte after an ESC, in the escape state or in a string.
void after_escape(EscapeReader& r, uint8_t b) {
    if (b == '[') {
        start_control(r);
    } else if (b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_') {
        r.state = EscapeState::string;
    } else if (b >= 0x20 && b <= 0x2F) {
        r.state = EscapeState::intermediate;
    } else {
        r.state = EscapeState::text;
    }
}

// A byte within a CSI sequence.
void take_control_byte(EscapeReader& r, uint8_t b) {
    if (b >= '0' && b <= '9') {
        r.parameter = std::min(r.parameter * 10 + (b - '0'), parameter_limit);
    } else if (b == ';') {
        take_parameter(r, r.parameter);
        r.parameter = 0;
    } else if (b >= 0x40) {
        if (b == 'm' && r.graphic) {
            take_parameter(r, r.parameter);
            r.chosen = r.pending;
            r.attribute = attribute_of(r.chosen, r.text_attr);
        }
        r.state = EscapeState::text;
    } else {
        // A private marker (< = > ?), a colon's sub-parameters or an
        // intermediate byte: not an SGR the reader knows.
        r.graphic = false;
    }
}

// Takes the byte at `p` in a sequence; false when it is no part of one and
// is to be read as text (the sequence was cut short by it).
bool take_sequence_byte(EscapeReader& r, uint8_t b) {
    if (b == line_end) {
        r.state = EscapeState::text;
        return false;
    }
    switch (r.state) {
    case EscapeState::escape:
        if (b == escape_byte) {
            return true; // the ESC before was a lone one
        }
        if (b < 0x20 || b >= 0x7F) {
            r.state = EscapeState::text;
            return false;
        }
        after_escape(r, b);
        return true;
    case EscapeState::intermediate:
        if (b < 0x20 || b >= 0x7F) {
            r.state = EscapeState::text;
            return false;
        }
        if (b >= 0x30) {
            r.state = EscapeState::text;
        }
        return true;
    case EscapeState::control:
        if (b == escape_byte) {
            r.state = EscapeState::escape;
            return true;
        }
        if (b < 0x20 || b >= 0x7F) {
            r.state = EscapeState::text;
            return false;
        }
        take_control_byte(r, b);
        return true;
    case EscapeState::string:
        if (b == bell) {
            r.state = EscapeState::text;
        } else if (b == escape_byte) {
            r.state = EscapeState::string_escape;
        }
        return true;
    case EscapeState::string_escape:
        if (b == '\\') {
            r.state = EscapeState::text;
            return true;
        }
        // Any other escape ends the string and is read as itself.
        r.state = EscapeState::escape;
        return take_sequence_byte(r, b);
    case EscapeState::text: break;
    }
    return false;
}

// The parameters of a CSI sequence from `p` on, a parameter at a time, as
// `take_control_byte` takes them but without a byte's dispatch: most
// sequences are SGRs of a parameter or two. Stops at the first byte that
// is neither a digit nor ';', or at `end`.
const uint8_t* take_parameters(EscapeReader& r, const uint8_t* p, const uint8_t* end) {
    for (; p != end; ++p) {
        const uint8_t b = *p;
        if (b >= '0' && b <= '9') {
            r.parameter = std::min(r.parameter * 10 + (b - '0'), parameter_limit);
        } else if (b == ';') {
            take_parameter(r, r.parameter);
            r.parameter = 0;
        } else {
            break;
        }
    }
    return p;
}

int distance(const Rgb& colour, int red, int green, int blue) {
    const int r = colour.red - red;
    const int g = colour.green - green;
    const int b = colour.blue - blue;
    return r * r + g * g + b * b;
}

} // namespace

EscapeReader escape_reader_for(uint8_t text_attr) {
    EscapeReader reader;
    reader.text_attr = text_attr;
    reader.attribute = text_attr;
    return reader;
}

const uint8_t* read_text_run(EscapeReader& r, const uint8_t* p, const uint8_t* end, TextRun& run) {
    run.length = 0;
    while (p != end && r.state != EscapeState::text) {
        // The usual SGR, ESC [ parameters m, goes by without a byte's
        // dispatch: its '[' and its parameters, then its final byte.
        if (r.state == EscapeState::escape && *p == '[') {
            start_control(r);
            ++p;
        }
        if (r.state == EscapeState::control) {
            p = take_parameters(r, p, end);
            if (p == end) {
                break;
            }
            if (*p >= 0x40 && *p < 0x7F) {
                take_control_byte(r, *p++);
                continue;
            }
        }
        if (take_sequence_byte(r, *p)) {
            ++p;
        }
    }
    if (p == end) {
        return p;
    }
    run.text = p;
    run.attribute = r.attribute;
    const auto* next_escape =
        static_cast<const uint8_t*>(std::memchr(p, escape_byte, static_cast<std::size_t>(end - p)));
    const uint8_t* const stop = next_escape == nullptr ? end : next_escape;
    if (!(r.chosen == ChosenColours{})) {
        if (const auto* lf = static_cast<const uint8_t*>(std::memchr(p, line_end, static_cast<std::size_t>(stop - p)));
            lf != nullptr) {
            run.length = static_cast<std::size_t>(lf + 1 - p);
            colours_back(r);
            return lf + 1;
        }
    }
    run.length = static_cast<std::size_t>(stop - p);
    if (next_escape != nullptr) {
        r.state = EscapeState::escape;
        return next_escape + 1;
    }
    return end;
}

SequenceRead read_control_sequence(ChosenColours colours, uint8_t text_attr, const uint8_t* p, const uint8_t* end) {
    if (p == end || *p != '[') {
        return {};
    }
    ++p;
    // The usual SGR, parameters without an extended colour and then 'm',
    // in a copy of the colours that stays in a register.
    ChosenColours pending = colours;
    uint32_t parameter = 0;
    const uint8_t* q = p;
    for (; q != end; ++q) {
        const uint8_t b = *q;
        if (b >= '0' && b <= '9') {
            parameter = std::min(parameter * 10 + (b - '0'), parameter_limit);
        } else if (b == ';' && parameter != 38 && parameter != 48) {
            pending = with_parameter(pending, parameter);
            parameter = 0;
        } else {
            break;
        }
    }
    if (q != end && *q == 'm' && parameter != 38 && parameter != 48) {
        pending = with_parameter(pending, parameter);
        return {q + 1, pending, attribute_of(pending, text_attr)};
    }
    // Any other, through the grammar.
    EscapeReader r = escape_reader_for(text_attr);
    r.chosen = colours;
    r.attribute = attribute_of(colours, text_attr);
    start_control(r);
    for (;; ++p) {
        p = take_parameters(r, p, end);
        if (p == end || *p < 0x20 || *p >= 0x7F) {
            return {};
        }
        take_control_byte(r, *p);
        if (*p >= 0x40) {
            return {p + 1, r.chosen, r.attribute};
        }
    }
}

void read_line_end(EscapeReader& r) {
    r.state = EscapeState::text;
    colours_back(r);
}

uint8_t nearest_to_indexed(unsigned index) {
    if (index < 8) {
        return pc_colour_of_ansi[index];
    }
    if (index < 16) {
        return static_cast<uint8_t>(pc_colour_of_ansi[index - 8] | bright_bit);
    }
    if (index < 232) {
        const unsigned cube = index - 16;
        return nearest_to_rgb(cube_levels[cube / 36], cube_levels[cube / 6 % 6], cube_levels[cube % 6]);
    }
    const auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
    return nearest_to_rgb(grey, grey, grey);
}

uint8_t nearest_to_rgb(uint8_t red, uint8_t green, uint8_t blue) {
    uint8_t nearest = 0;
    int least = std::numeric_limits<int>::max();
    for (std::size_t colour = 0; colour < vga_palette.size(); ++colour) {
        const int d = distance(vga_palette[colour], red, green, blue);
        if (d < least) {
            least = d;
            nearest = static_cast<uint8_t>(colour);
        }
    }
    return nearest;
}
