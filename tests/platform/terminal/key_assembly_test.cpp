// Keystrokes put together from the terminal's bytes: sequences of the key
// table, longest first and held until complete; UTF-8 characters in their
// shortest form only; Esc alone and with what came with it. Each case is a
// list of reads, a pause ("|") settling what is held between them.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/pc/keystrokes.h"
#include "platform/terminal/key_assembly.h"

namespace {

// Feeds terminal bytes to assemble_keys and compares the PC keystrokes that come out, a scan code
// in the high byte and a character in the low one. A KeyAssembly carries unfinished bytes from one
// read to the next, until more bytes complete them or a pause settles them. The small table here
// is chosen for its conflicts: ESC [ 1 is a key and also the start of ESC [ 1 5 ~, and a value of
// 0 marks a sequence that is recognised but gives no keystroke.
const KeyTable table = {
    {"\x1b[A", pc_key::up},   {"\x1bOP", pc_key::f1}, {"\x1b[15~", pc_key::f5},
    {"\x1b[1", pc_key::home}, {"\x1b[2~", 0},         {"\x7f", pc_key::backspace},
};

// Reads cut at each "|", which stands for a pause; one pause at the end.
std::vector<uint16_t> assembled(const std::string& input, bool utf8 = true) {
    // One assembly serves all the reads of a case, since what it holds has to survive both the
    // cuts between bytes and the pauses.
    KeyAssembly assembly;
    assembly.utf8 = utf8;
    std::vector<uint16_t> keys;
    size_t from = 0;
    // The last part has no bar, so its end is the input's size and from becomes size + 1, which
    // stops the loop. With <= an empty part after a final bar still gets its pause. "\x1b|\x1b"
    // has three bytes: from goes 0, 2, 4.
    for (size_t bar = input.find('|'); from <= input.size(); bar = input.find('|', from)) {
        const size_t end = bar == std::string::npos ? input.size() : bar;
        // Cut into single bytes: how the reads fall must change nothing.
        for (size_t at = from; at < end; ++at) {
            assemble_keys(assembly, table, *find_code_page(default_code_page), input.substr(at, 1), false, keys);
        }
        // An empty read with the pause flag set adds nothing and only settles what is held, such
        // as a lone ESC that could have begun a sequence.
        assemble_keys(assembly, table, *find_code_page(default_code_page), {}, true, keys);
        from = end + 1;
    }
    EXPECT_FALSE(assembly.holding());
    return keys;
}

TEST(KeyAssembly, BytesBecomeKeystrokes) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<uint16_t> keys;
    };
    const uint16_t a = 0x1E61;
    // Where a broken character is followed by "a", the letter shows that assembly recovers and
    // loses nothing after it. The overlong c1 a1 would decode to (1 << 6) | 0x21 = 0x61, also an
    // "a", so accepting it would give two keys where one is expected. Likewise e0 80 9b would give
    // 0x1B, an Esc nobody typed.
    const std::vector<Case> cases = {
        {"a letter", "a", {a}},
        {"Esc alone", "\x1b", {pc_key::escape}},
        {"Esc, a pause, Esc", "\x1b|\x1b", {pc_key::escape, pc_key::escape}},
        {"Alt and a letter",
         "\x1b"
         "a",
         {0x1E00}},
        {"Alt and Esc", "\x1b\x1b", {0x0100}},
        {"a sequence of the table", "\x1b[A", {pc_key::up}},
        {"two sequences at once", "\x1bOP\x1b[A", {pc_key::f1, pc_key::up}},
        {"the longest sequence wins", "\x1b[15~", {pc_key::f5}},
        {"a shorter one at a pause", "\x1b[1|5~", {pc_key::home, 0x0635, 0x297E}},
        {"a sequence the PC has no key for", "\x1b[2~a", {a}},
        {"a sequence of one byte", "\x7f", {0x0E08}},
        {"Alt and a named key does nothing", "\x1b\x1b[Aa", {a}},
        {"the start of a sequence cut off by a pause", "\x1b[|a", {0x1A00, a}},
        {"ESC [ and a byte of no sequence: Alt and [, then the byte", "\x1b[\r", {0x1A00, 0x1C0D}},
        {"two bytes of UTF-8", "\xc3\xa9", {0x0082}},
        {"three bytes of UTF-8", "\xe2\x96\x91", {0x00B0}},
        {"four bytes of UTF-8 the PC cannot type", "\xf0\x9f\x98\x80", {}},
        {"Alt and a character without a scan code", "\x1b\xc3\xa9", {}},
        {"a byte that cannot continue is taken afresh",
         "\xc3"
         "a",
         {a}},
        {"a named key breaks a character", "\xe2\x96\x1b[A", {pc_key::up}},
        {"an ESC breaks a character and is Esc", "\xc3\x1b", {pc_key::escape}},
        {"a character cut off by a pause",
         "\xc3|\xa9"
         "a",
         {a}},
        {"Alt and a broken character",
         "\x1b\xc3"
         "a",
         {a}},
        {"a continuation byte alone",
         "\x80\xbf"
         "a",
         {a}},
        {"an overlong form of a letter",
         "\xc1\xa1"
         "a",
         {a}},
        {"an overlong form of ESC", "\xe0\x80\x9b", {}},
        {"an overlong form of four bytes", "\xf0\x8f\xbf\xbf", {}},
        {"a surrogate", "\xed\xa0\x80", {}},
        {"beyond the last character", "\xf4\x90\x80\x80", {}},
        {"bytes that never begin a character",
         "\xf5\xfe\xff"
         "a",
         {a}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(assembled(c.input), c.keys) << c.name;
    }
}

// Keys and reports the table has not, in the form terminals send them in:
// one key that does nothing, so that a prompt types none of their bytes.
TEST(KeyAssembly, SequencesTheTableHasNotDoNothing) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<uint16_t> keys;
    };
    const uint16_t a = 0x1E61;
    // A parameter byte makes the difference at a pause: ESC [ alone settles as Alt and [ (0x1A00)
    // in the test above, while ESC [ 3 settles as nothing. The number 4294967296 is 2 to the 32nd,
    // one more than 32 bits can hold, and must neither wrap to 0 nor spill its digits as keys.
    const std::vector<Case> cases = {
        {"Alt and Delete", "\x1b[3;3~a", {a}},
        {"a modified key", "\x1b[5;2Xa", {a}},
        {"the start of a paste", "\x1b[200~a", {a}},
        {"the focus coming back", "\x1b[Ia", {a}},
        {"a key in the form that tells every modifier", "\x1b[57399ua", {a}},
        {"a mouse report while the mouse mode is off", "\x1b[<0;1;1Ma", {a}},
        {"a number too long for a mouse report", "\x1b[<4294967296;1;1Ma", {a}},
        {"intermediate bytes", "\x1b[2 qa", {a}},
        {"a final byte with no parameters", "\x1b[Za", {a}},
        {"ESC O and a final byte", "\x1bOXa", {a}},
        {"ESC O with parameters", "\x1bO2Pa", {a}},
        {"after Esc, as any named key", "\x1b\x1b[5;2Xa", {a}},
        {"one breaks a character", "\xc3\x1b[Ia", {a}},
        {"two at once", "\x1b[5;2X\x1b[200~\x1b[A", {pc_key::up}},
        {"cut off by a byte of no sequence, which is taken afresh", "\x1b[3;3\ra", {0x1C0D, a}},
        {"cut off by Esc", "\x1b[3;3\x1b|a", {pc_key::escape, a}},
        {"cut off by a pause", "\x1b[3;3|a", {a}},
        {"its start held at a pause", "\x1b[3|a", {a}},
        {"a thousand parameter bytes", "\x1b[" + std::string(1000, '9') + "~a", {a}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(assembled(c.input), c.keys) << c.name;
        // Sequences are plain ASCII, so the result is the same. The lone \xc3 of one case types
        // nothing in either mode.
        EXPECT_EQ(assembled(c.input, false), c.keys) << c.name << ", without UTF-8";
    }
}

// The same two bytes c3 a9 are one keystroke, 0x0082, when UTF-8 is on. Here neither gives a key,
// and the Alt and letter after them are still recognised.
TEST(KeyAssembly, WithoutUtf8EachByteIsOneCharacterOfTheLocale) {
    // The C locale has characters for the ASCII bytes alone.
    EXPECT_EQ(assembled("a\xc3\xa9\x1b"
                        "a",
                        false),
              (std::vector<uint16_t>{0x1E61, 0x1E00}));
}

TEST(KeyAssembly, HeldUntilThePause) {
    KeyAssembly assembly;
    assembly.utf8 = true;
    std::vector<uint16_t> keys;
    const CodePage& cp = *find_code_page(default_code_page);
    // Calls assemble_keys directly because assembled() ends with a pause, which would settle these
    // bytes as Home. Without the pause they stay held, and "5~" in the next read completes F5 with
    // no Home before it.
    assemble_keys(assembly, table, cp, "\x1b[1", false, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(assembly.holding()) << "\\x1b[1 may still become \\x1b[15~";
    assemble_keys(assembly, table, cp, "5~", false, keys);
    EXPECT_EQ(keys, std::vector<uint16_t>{pc_key::f5});
    EXPECT_FALSE(assembly.holding());
}

} // namespace
