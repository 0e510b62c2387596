// Reading escape sequences as colours: each SGR parameter as a PC colour,
// the nearest of the sixteen to 256-colour and direct colours, the other
// sequences taken out whole, broken sequences, colours ending with the
// line, and the same text and colours whatever pieces the bytes come in.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/colour_escapes.h"

namespace {

// The low four bits are the foreground and the high four the background. Bit 3 is clear here, so
// bold shows as 0A, and the two halves differ, so reverse shows as 20.
constexpr uint8_t text_attr = 0x02; // green on black, the default text colour

// The text left of `bytes`, and the attribute of each of its bytes as two
// hex digits, read `piece` bytes at a time.
struct Read {
    std::string text;
    // Two digits for each byte of text, so byte i has its colour at 2 * i.
    std::string attributes;
};

// One reader lasts through all the pieces, so a sequence cut at a piece's end has its state kept
// for the next. The default piece is longer than the inputs here, which makes a plain call read
// everything in one go.
Read read(const std::string& bytes, std::size_t piece = 1 << 20) {
    EscapeReader reader = escape_reader_for(text_attr);
    Read result;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const uint8_t* p = data + at;
        // The last piece may be short; without the minimum its end would lie past the bytes.
        const uint8_t* const end = data + std::min(bytes.size(), at + piece);
        while (p != end) {
            TextRun run;
            // A run has a single attribute, so the call is repeated from where it stopped until
            // the piece is used up. A run of length 0 adds nothing to either string.
            p = read_text_run(reader, p, end, run);
            for (std::size_t i = 0; i < run.length; ++i) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02X", run.attribute);
                result.text += static_cast<char>(run.text[i]);
                result.attributes += hex;
            }
        }
    }
    return result;
}

// The attribute of the text "x" after `sequence`.
std::string attribute_after(const std::string& sequence) {
    // The "x" is the probe: any byte of the sequence left as text would show up beside it and fail
    // the comparison, and would also add digits to the attribute.
    const Read r = read(sequence + "x");
    EXPECT_EQ(r.text, "x") << sequence;
    return r.attributes;
}

TEST(ColourEscapes, ParametersAsPcColours) {
    struct Case {
        const char* name;
        const char* sequence;
        const char* attribute;
    };
    // The PC counts blue as 1 and red as 4, the reverse of ANSI, so 31 gives 4 and 34 gives 1.
    // With 31;44;7 the pair 14 is swapped to 41. Colour 196 is pure red, FF0000: it is 85 off
    // AA0000 in one channel but 85 off FF5555 in two, hence 04 and not 0C. Grey 244 has the level
    // 128, 42 below AAh and 43 above 55h, hence 07. In 38;7;31 the 7 is consumed with the 38:
    // taken as reverse, it would give 40.
    const Case cases[] = {
        {"ANSI black", "\x1b[30m", "00"},
        {"ANSI red is the PC's red", "\x1b[31m", "04"},
        {"green", "\x1b[32m", "02"},
        {"ANSI yellow is the PC's brown", "\x1b[33m", "06"},
        {"ANSI blue is the PC's blue", "\x1b[34m", "01"},
        {"magenta", "\x1b[35m", "05"},
        {"ANSI cyan is the PC's cyan", "\x1b[36m", "03"},
        {"white", "\x1b[37m", "07"},
        {"bright red", "\x1b[91m", "0C"},
        {"bright white", "\x1b[97m", "0F"},
        {"red background", "\x1b[41m", "42"},
        {"bright blue background", "\x1b[104m", "92"},
        {"bold: the bright form", "\x1b[1;34m", "09"},
        {"bold of the text colour", "\x1b[1m", "0A"},
        {"22: the normal form again", "\x1b[1;31;22m", "04"},
        {"reverse", "\x1b[7m", "20"},
        {"reverse of chosen colours", "\x1b[31;44;7m", "41"},
        {"27: reverse off", "\x1b[7;27m", "02"},
        {"39: the text's foreground", "\x1b[31;44;39m", "12"},
        {"49: the text's background", "\x1b[31;44;49m", "04"},
        {"0: all back", "\x1b[1;31;44;7;0m", "02"},
        {"no parameter is 0", "\x1b[31m\x1b[m", "02"},
        {"an empty parameter is 0", "\x1b[31;;32m", "02"},
        {"two sequences add up", "\x1b[31m\x1b[44m", "14"},
        {"256 colours: the first sixteen", "\x1b[38;5;3m", "06"},
        {"256 colours: a bright one", "\x1b[38;5;12m", "09"},
        {"256 colours: the cube's red", "\x1b[38;5;196m", "04"},
        {"256 colours: the cube's yellow", "\x1b[38;5;227m", "0E"},
        {"256 colours: a grey", "\x1b[38;5;244m", "07"},
        {"256 colours: a dark grey", "\x1b[38;5;238m", "08"},
        {"256 colours on the background", "\x1b[48;5;21m", "12"},
        {"direct colour", "\x1b[38;2;250;80;80m", "0C"},
        {"direct colour on the background", "\x1b[48;2;0;0;160m", "12"},
        {"direct colour, then more parameters", "\x1b[38;2;0;0;0;44m", "10"},
        {"an index past 255 changes nothing", "\x1b[38;5;256m", "02"},
        {"38 with an unknown kind", "\x1b[38;7;31m", "04"},
        {"unknown parameters change nothing", "\x1b[3;4;5;53m", "02"},
        {"a parameter of 20 digits", "\x1b[12345678901234567890;31m", "04"},
        {"a colour channel above 255 is 255", "\x1b[38;2;999;999;999m", "0F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(attribute_after(c.sequence), c.attribute) << c.name;
    }
}

// The last of 300 parameters must still count: 31 after 299 bolds gives bright red, 0C, and 0
// clears the bold again. A reader that dropped parameters past some number would give 0A for both.
TEST(ColourEscapes, ThreeHundredParameters) {
    std::string sequence = "\x1b[";
    for (int i = 0; i < 299; ++i) {
        sequence += "1;";
    }
    EXPECT_EQ(attribute_after(sequence + "31m"), "0C");
    EXPECT_EQ(attribute_after(sequence + "0m"), "02");
}

TEST(ColourEscapes, OtherSequencesLeaveNoTrace) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* text;
    };
    // A byte that cuts a sequence short is itself kept as text: in "a ESC [3 CR b" the CR stays
    // and the "[3" goes. A line feed likewise ends an open OSC, so a broken title cannot swallow
    // the lines after it.
    const Case cases[] = {
        {"erase the line", "a\x1b[2Kb", "ab"},
        {"cursor position", "a\x1b[12;40Hb", "ab"},
        {"private mode", "a\x1b[?25hb", "ab"},
        {"intermediate byte", "a\x1b[1 qb", "ab"},
        {"OSC to BEL",
         "a\x1b]0;title\x07"
         "b",
         "ab"},
        {"OSC to ESC backslash", "a\x1b]2;title\x1b\\b", "ab"},
        {"hyperlink with its text kept", "\x1b]8;;http://example.org/\x1b\\link\x1b]8;;\x1b\\ text", "link text"},
        {"hyperlink ended by BEL", "\x1b]8;id=1;file:///x\x07name\x1b]8;;\x07", "name"},
        {"DCS string", "a\x1bPq#0;2;0;0;0\x1b\\b", "ab"},
        {"charset selection", "a\x1b(Bb\x1b)0c", "abc"},
        {"two-byte escapes",
         "a\x1b"
         "7b\x1b=c\x1b"
         "8",
         "abc"},
        {"lone ESC before a control byte", "a\x1b\tb", "a\tb"},
        {"lone ESC before another", "a\x1b\x1b[31mb", "ab"},
        {"lone ESC at the end", "ab\x1b", "ab"},
        {"unterminated CSI at the end", "ab\x1b[31", "ab"},
        {"CSI cut short by a byte above 7Fh", "a\x1b[31\xC3\xA9", "a\xC3\xA9"},
        {"CSI cut short by a control byte", "a\x1b[3\rb", "a\rb"},
        {"an unterminated OSC ends with the line", "a\x1b]0;title\nb", "a\nb"},
        {"an ESC in an OSC starts a new sequence", "a\x1b]0;t\x1b[31mb", "ab"},
        {"ESC inside a UTF-8 character", "\xC3\x1b[31m\xA9", "\xC3\xA9"},
        {"no escapes at all", "plain text\tand a tab\r\n", "plain text\tand a tab\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.bytes).text, c.text) << c.name;
    }
}

// The line feed still has the colour of its own line, and the reset comes after it: "red" and its
// LF give four times 04, then "plain" starts at 02. The bold then covers " bold" and its LF, six
// bytes, and leaves the last "x" at 02.
TEST(ColourEscapes, ColoursEndWithTheLine) {
    const Read r = read("\x1b[31mred\nplain\x1b[1m bold\nx");
    EXPECT_EQ(r.text, "red\nplain bold\nx");
    EXPECT_EQ(r.attributes, "040404"
                            "04"
                            "0202020202"
                            "0A0A0A0A0A"
                            "0A"
                            "02");
}

TEST(ColourEscapes, ACutSequenceGoesOnInTheNextPiece) {
    const std::string bytes = "a\x1b[1;3\x1b]8;;u\x1b\\1mb\x1b[4;31mc\x1b]0;t\x1b\\d\x1b(Be\x1b[38;2;0;0;170mf\ng\x1b";
    const Read whole = read(bytes);
    // The first CSI is cut by the ESC of the hyperlink, so it is given up and the "1m" after the
    // link is plain text. The ESC at the very end vanishes.
    EXPECT_EQ(whole.text, "a1mbcdef\ng");
    // A piece of 1 puts a boundary between every two bytes, inside each introducer, number and
    // terminator; the longer pieces move the cuts about. The full size is left out, being the
    // whole read itself.
    for (std::size_t piece = 1; piece < bytes.size(); ++piece) {
        const Read pieces = read(bytes, piece);
        EXPECT_EQ(pieces.text, whole.text) << piece;
        EXPECT_EQ(pieces.attributes, whole.attributes) << piece;
    }
}

// A whole line's sequences are read one at a time from the colours they
// meet, the shortest SGRs apart: each gives the colours the reader's
// bytes give, whatever colours came before.
TEST(ColourEscapes, ASequenceReadAloneAsInTheText) {
    // These start at the "[", since both functions under test are called with the ESC already
    // passed.
    std::vector<std::string> sequences = {"[m",  "[;m",   "[0;1m", "[1;31m", "[38;5;4m", "[48;2;0;0;170m", "[38m",
                                          "[2K", "[?25h", "[3:4m", "[00m",   "[107m",    "[999m"};
    // Every number of one or two digits, whether or not it means a colour, to compare the short
    // reading with the full one throughout its range.
    for (int p = 0; p < 100; ++p) {
        sequences.push_back("[" + std::to_string(p) + "m");
    }
    for (const char* before : {"", "\x1b[1;7;31;44m", "\x1b[93;101m", "\x1b[38;5;200m"}) {
        const auto* prefix = reinterpret_cast<const uint8_t*>(before);
        // With nothing before, there is no ESC to step over and prefix + 1 would lie past the
        // string's end, so the starting state is made by hand.
        const SequenceRead met = *before == '\0'
                                     ? SequenceRead{nullptr, ChosenColours{}, text_attr}
                                     : read_control_sequence({}, text_attr, prefix + 1, prefix + std::strlen(before));
        for (const std::string& sequence : sequences) {
            // Leaves out the ESC of the prefix, so that the trace prints as text and does not
            // recolour the terminal.
            SCOPED_TRACE(std::string(before + (*before != '\0')) + " then " + sequence);
            // Room after the sequence, as a line's bytes have.
            const std::string bytes = sequence + "x and more";
            const auto* at = reinterpret_cast<const uint8_t*>(bytes.data());
            const uint8_t* end = at + bytes.size();
            const SequenceRead whole = read_control_sequence(met.colours, text_attr, at, end);
            ASSERT_EQ(whole.after, at + sequence.size());
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", whole.attribute);
            // The reader meets the same two sequences from a fresh start, so its colour for "x"
            // must equal the one worked out from the carried state.
            EXPECT_EQ(read(std::string(before) + "\x1b" + sequence + "x").attributes, hex);
            const SequenceRead short_one = read_short_graphic(met.colours, text_attr, at, end);
            // The first byte after "[" that is no digit must be the last one, and an "m". "[m"
            // passes with no digits at all, "[;m" fails at the semicolon and "[2K" by its last
            // letter.
            const bool digits_and_m =
                sequence.find_first_not_of("0123456789", 1) == sequence.size() - 1 && sequence.back() == 'm';
            // A null `after` means the short reading declines. Four bytes are room for "[", two
            // digits and "m", so "[31m" is taken while "[107m" is left to the full reading.
            EXPECT_EQ(short_one.after != nullptr, sequence.size() <= 4 && digits_and_m);
            if (short_one.after != nullptr) {
                EXPECT_EQ(short_one.after, whole.after);
                // The next sequence builds on these colours, so they are compared as well as the
                // attribute they give.
                EXPECT_EQ(short_one.colours, whole.colours);
                EXPECT_EQ(short_one.attribute, whole.attribute);
            }
        }
    }
}

TEST(ColourEscapes, NearestColours) {
    EXPECT_EQ(nearest_to_rgb(0, 0, 0), 0);
    EXPECT_EQ(nearest_to_rgb(255, 255, 255), 15);
    EXPECT_EQ(nearest_to_rgb(0xAA, 0x55, 0x00), 6);
    // A close choice: in squared distance, yellow FFFF55 is 13275 away and brown AA5500 is 14125.
    EXPECT_EQ(nearest_to_rgb(200, 200, 0), 14);
    for (unsigned index = 0; index < 8; ++index) {
        // The second eight are the bright forms of the first, in the same order, so bit 3 is the
        // whole difference: index 4 gives 1 and index 12 gives 9.
        EXPECT_EQ(nearest_to_indexed(index + 8), nearest_to_indexed(index) | 8) << index;
    }
    // The ends of the colour cube, 16 and 231, are exact black and white. The ends of the grey
    // ramp, 232 and 255, are only near them, at levels 8 and 238, and must round to the same two.
    EXPECT_EQ(nearest_to_indexed(16), 0);
    EXPECT_EQ(nearest_to_indexed(231), 15);
    EXPECT_EQ(nearest_to_indexed(232), 0);
    EXPECT_EQ(nearest_to_indexed(255), 15);
}

} // namespace
