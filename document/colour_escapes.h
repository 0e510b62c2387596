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
// An LF in the text, outside any sequence: the colours are the text's
// again, as after the LF that a run of `read_text_run` ends with.
void read_line_end(EscapeReader& reader);

// The PC colour nearest to the colour of 38;5;N or 48;5;N, N from 0 to 255:
// the sixteen colours, the cube of 6 x 6 x 6 and the greys.
uint8_t nearest_to_indexed(unsigned index);
// The PC colour nearest to red, green and blue, as a VGA shows them.
uint8_t nearest_to_rgb(uint8_t red, uint8_t green, uint8_t blue);
