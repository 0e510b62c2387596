// The terminal presenter's pure rules, checked without a terminal: the PC
// colours on ANSI colours, and the keys the terminal sends as PC keystrokes.
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

#include "platform/pc/code_pages.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/keys.h"

namespace {

// The PC counts blue as 1 and red as 4, ANSI the other way round, so those two bits change places
// while green and the bright bit stay. Brown, 6 or binary 110, becomes 011, which is 3.
TEST(TerminalColours, PcColoursOnAnsiColours) {
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc_colour = 0; pc_colour < 16; ++pc_colour) {
        EXPECT_EQ(ansi_colour(pc_colour), ansi[pc_colour]) << "PC colour " << pc_colour;
    }
}

TEST(TerminalColours, DepthFromWhatTheTerminalOffers) {
    struct Case {
        bool has_colours;
        int colours, pairs;
        ColourDepth depth;
    };
    // A depth needs a pair for every ink on every background: 16 times 16 is 256 and 8 times 8 is
    // 64. One pair fewer drops to the next depth, and without colours the numbers do not count.
    const std::vector<Case> cases = {
        {true, 256, 65536, ColourDepth::sixteen}, {true, 16, 256, ColourDepth::sixteen},
        {true, 16, 255, ColourDepth::eight},      {true, 8, 64, ColourDepth::eight},
        {true, 8, 63, ColourDepth::none},         {false, 256, 65536, ColourDepth::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colour_depth(c.has_colours, c.colours, c.pairs), c.depth) << c.colours << " colours, " << c.pairs;
    }
}

// Pair 0 cannot be given out, which leaves 255 of 256 pairs for 256 attributes. The loop therefore
// starts at 1, and black on black, the one left over, is checked by itself below.
TEST(TerminalColours, SixteenColoursGiveEveryAttributeItsOwnPair) {
    std::set<int> pairs;
    for (int attribute = 1; attribute < 256; ++attribute) {
        const CellLook look = cell_look(static_cast<uint8_t>(attribute), ColourDepth::sixteen);
        const PairColours colours = pair_colours(look.pair, ColourDepth::sixteen);
        EXPECT_EQ(colours.foreground, ansi_colour(attribute & 15));
        EXPECT_EQ(colours.background, ansi_colour(attribute >> 4)); // bright backgrounds, no blinking
        EXPECT_FALSE(look.bold || look.reverse || look.blank);
        EXPECT_LE(look.pair, highest_pair(ColourDepth::sixteen));
        pairs.insert(look.pair);
    }
    // A set keeps no duplicates, so 255 entries from 255 attributes mean that no two share a pair.
    EXPECT_EQ(pairs.size(), 255u);
    EXPECT_EQ(pairs.count(0), 0u) << "pair 0 is the terminal's default colours";
    // Black on black shows as blanks in a pair with a black background.
    const CellLook black = cell_look(0x00, ColourDepth::sixteen);
    // Blanks show no ink, so any pair with a black background will do; the test leaves the pair's
    // foreground open.
    EXPECT_TRUE(black.blank);
    EXPECT_EQ(pair_colours(black.pair, ColourDepth::sixteen).background, 0);
}

TEST(TerminalColours, FewerColoursGetTheNearest) {
    struct Case {
        uint8_t attribute;
        ColourDepth depth;
        int foreground, background; // ANSI, or -1 without colour
        bool bold, reverse, blank;
    };
    // With eight colours a bright ink becomes its dark colour in bold: 14 loses its bright bit to
    // give 6, which is ANSI 3. Dark grey on black would become black on black that way, so it
    // takes ANSI 7 without bold.
    const std::vector<Case> cases = {
        {0x4E, ColourDepth::eight, 3, 1, true, false, false},  // yellow on red: bold brown
        {0x1F, ColourDepth::eight, 7, 4, true, false, false},  // bright white on blue
        {0xC7, ColourDepth::eight, 7, 1, false, false, false}, // bright red background goes dark
        {0x08, ColourDepth::eight, 7, 0, false, false, false}, // dark grey on black stays visible
        {0x78, ColourDepth::eight, 0, 7, true, false, false},   {0x00, ColourDepth::eight, 7, 0, false, false, true},
        {0x07, ColourDepth::none, -1, -1, false, false, false}, {0x70, ColourDepth::none, -1, -1, false, true, false},
        {0x0F, ColourDepth::none, -1, -1, true, false, false},  {0x00, ColourDepth::none, -1, -1, false, false, true},
    };
    for (const Case& c : cases) {
        const CellLook look = cell_look(c.attribute, c.depth);
        // The cast makes the attribute print as a number; a uint8_t would be written to the
        // message as a character.
        SCOPED_TRACE(testing::Message() << "attribute " << std::hex << int(c.attribute));
        // A foreground of -1 marks the rows without colour. They must stay in pair 0, the
        // terminal's default, and have no pair colours to look up.
        if (c.foreground < 0) {
            EXPECT_EQ(look.pair, 0);
        } else {
            EXPECT_GE(look.pair, 1);
            EXPECT_LE(look.pair, highest_pair(c.depth));
            EXPECT_EQ(pair_colours(look.pair, c.depth).foreground, c.foreground);
            EXPECT_EQ(pair_colours(look.pair, c.depth).background, c.background);
        }
        EXPECT_EQ(look.bold, c.bold);
        EXPECT_EQ(look.reverse, c.reverse);
        EXPECT_EQ(look.blank, c.blank);
    }
}

// The keys' tests write the keystrokes out as numbers, the PC's own values,
// rather than taking the names of platform/pc/keystrokes.h that the tables
// use: a wrong value there would otherwise pass here too.
TEST(TerminalKeys, NamedKeys) {
    // A keystroke is the scan code in the high byte and the character in the low one, 0 for a key
    // that types nothing. Function keys past 12 go in twelves: kf13 starts at 0x54, kf25 and kf37
    // at 0x5E, kf49 and kf61 at 0x68. So kf22, nine after kf13, is 0x5D.
    const std::vector<std::pair<std::string, uint16_t>> cases = {
        {"kcuu1", 0x4800}, {"kcud1", 0x5000}, {"kcub1", 0x4B00}, {"kcuf1", 0x4D00}, {"khome", 0x4700}, {"kend", 0x4F00},
        {"kpp", 0x4900},   {"knp", 0x5100},   {"kri", 0x4800},   {"kNXT", 0x5100},  {"kf1", 0x3B00},   {"kf5", 0x3F00},
        {"kf10", 0x4400},  {"kf11", 0x8500},  {"kf12", 0x8600},  {"kf13", 0x5400},  {"kf22", 0x5D00},  {"kf25", 0x5E00},
        {"kf34", 0x6700},  {"kf37", 0x5E00},  {"kf49", 0x6800},  {"kf58", 0x7100},  {"kf61", 0x6800},  {"kb2", 0x4C35},
        {"ka1", 0x4737},   {"kc3", 0x5133},   {"kbeg", 0x4C00},  {"kent", 0x1C0D},  {"kbs", 0x0E08},   {"kcbt", 0x0F00},
        {"kich1", 0x5200}, {"kdch1", 0x5300},
    };
    for (const auto& [name, pc_key] : cases) {
        EXPECT_EQ(pc_key_for_terminfo_key(name), pc_key) << name;
    }
    // A name without a PC key gives no value rather than a keystroke of 0, so callers can tell the
    // two apart.
    EXPECT_EQ(pc_key_for_terminfo_key("kf0"), std::nullopt);
    EXPECT_EQ(pc_key_for_terminfo_key("kmous"), std::nullopt);
    for (const char* name : terminfo_key_names()) {
        EXPECT_EQ(name[0], 'k') << name;
    }
}

// F1 to F10 have scan codes 0x3B to 0x44, and the keys from Home to Page Down 0x47 to 0x51. A
// higher function key that fell in there would act as one of those.
TEST(TerminalKeys, ModifiedFunctionKeysLeaveTheCommandKeys) {
    for (int n = 11; n <= 63; ++n) {
        const auto key = pc_key_for_terminfo_key("kf" + std::to_string(n));
        // This must stop the test on failure, since the next line reads the value.
        ASSERT_TRUE(key.has_value());
        EXPECT_GT(*key >> 8, 0x51) << "F" << n;
    }
}

// The description's keys come first; a sequence it gives no PC key keeps
// the one terminals send it for.
TEST(TerminalKeys, TheTableOfATerminal) {
    // The description gives kf0 the sequence commonly sent for Page Up. As kf0 has no PC key, the
    // entry must not displace 0x4900.
    const KeyTable table = key_table({{"kcuu1", "\x1bOA"}, {"kf1", "\x1b[11~"}, {"kf0", "\x1b[5~"}, {"khome", "h"}});
    EXPECT_EQ(table.at("\x1bOA"), 0x4800);
    EXPECT_EQ(table.at("\x1b[11~"), 0x3B00);
    EXPECT_EQ(table.at("\x1b[5~"), 0x4900);
    EXPECT_EQ(table.at("\x1b[A"), 0x4800) << "taught";
    EXPECT_EQ(table.count("h"), 0u) << "a printable key string would take typed text";
}

// Alt clears the character byte and keeps the scan code: x, 0x2D78, becomes 0x2D00. F1 has no
// character, so it is unchanged.
TEST(TerminalKeys, AltKeepsTheScanCodeAlone) {
    EXPECT_EQ(alt_pc_key(0x2D78), 0x2D00);
    EXPECT_EQ(alt_pc_key(0x3B00), 0x3B00);
}

TEST(TerminalKeys, RawSequences) {
    std::map<std::string, uint16_t> table;
    for (const RawKeySequence& raw : raw_key_sequences()) {
        // A second entry for a sequence would be dropped silently by the map, so the insertion
        // itself is checked. The message leaves out the leading escape, which would make a
        // terminal act on the rest.
        EXPECT_TRUE(table.emplace(raw.sequence, raw.key).second) << "listed twice: " << raw.sequence.substr(1);
    }
    // The number after the semicolon is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl. Shift, 2,
    // leaves the up arrow as it is; Ctrl, 5, makes it 0x8D00; Ctrl with Alt, 7, gives Home its
    // Ctrl keystroke, 0x7700.
    const std::vector<std::pair<std::string, uint16_t>> cases = {
        {"\x1b[H", 0x4700},    {"\x1b[F", 0x4F00},    {"\x1b[1~", 0x4700},   {"\x1b[4~", 0x4F00},
        {"\x1b[11~", 0x3B00},  {"\x1b[15~", 0x3F00},  {"\x1b[21~", 0x4400},  {"\x1b[A", 0x4800},
        {"\x1b[B", 0x5000},    {"\x1bOD", 0x4B00},    {"\x1b[5~", 0x4900},   {"\x1b[6~", 0x5100},
        {"\x1bOu", 0x4C35},    {"\x1bOx", 0x4838},    {"\x1bOM", 0x1C0D},    {"\x1b[1;2A", 0x4800},
        {"\x1b[1;5A", 0x8D00}, {"\x1b[1;3D", 0x9B00}, {"\x1b[6;5~", 0x7600}, {"\x1b[1;7H", 0x7700},
    };
    for (const auto& [sequence, pc_key] : cases) {
        // Looking up a missing sequence with brackets would add it with the value 0, so its
        // presence is settled first.
        ASSERT_TRUE(table.count(sequence)) << sequence.substr(1);
        EXPECT_EQ(table[sequence], pc_key) << sequence.substr(1);
    }
}

} // namespace
