// Typed characters as PC keystrokes: the US keyboard's scan codes, the
// control characters as Ctrl and their letter, and beyond ASCII the byte of
// the code page in force, or the nearest character it has.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/pc/code_pages.h"
#include "platform/pc/typed_characters.h"

namespace {

TEST(TypedCharacters, UsKeyboardScanCodes) {
    const std::vector<std::pair<char32_t, uint16_t>> cases = {
        {0x1B, 0x011B},      {'\r', 0x1C0D},      {' ', 0x3920},       {0x7F, 0x0E08}, {0x08, 0x0E08}, {'\t', 0x0F09},
        {'a', 0x1E61},       {'A', 0x1E41},       {'z', 0x2C7A},       {'1', 0x0231},  {'0', 0x0B30},  {'!', 0x0221},
        {'~', 0x297E},       {'/', 0x352F},       {0x1A, 0x2C1A},      {0x04, 0x2004}, {0x03, 0x2E03}, {U'é', 0x0082},
        {U'\u263A', 0x0001}, {U'\u00A0', 0x00FF}, {U'\u2550', 0x00CD},
    };
    const CodePage& cp437 = *find_code_page(437);
    for (const auto& [character, pc_key] : cases) {
        EXPECT_EQ(pc_key_for_character(character, cp437), pc_key) << "U+" << std::hex << uint32_t(character);
    }
    EXPECT_EQ(pc_key_for_character(U'\u4E00', cp437), std::nullopt);
}

TEST(TypedCharacters, TheirByteInTheCodePage) {
    struct Case {
        int code_page;
        char32_t character;
        std::optional<uint16_t> key;
    };
    const std::vector<Case> cases = {
        {866, U'Д', 0x0084},
        {437, U'Д', std::nullopt},
        {850, U'Ø', 0x009D},
        {437, U'Ø', std::nullopt},
        {866, U'a', 0x1E61},
        {866, '\r', 0x1C0D},
        {866, 0x1B, 0x011B},
        // Lacking it, the nearest the code page has, as a UTF-8 document shows it.
        {866, U'é', 0x1265},
        {437, U'ő', 0x186F},
        {850, U'\u201C', 0x2822},
        {437, U'\uFB01', 0x2166},
        {866, U'\u4E00', std::nullopt},
        {437, U'\u200B', std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc_key_for_character(c.character, *find_code_page(c.code_page)), c.key)
            << "code page " << c.code_page << ", U+" << std::hex << uint32_t(c.character);
    }
}

TEST(TypedCharacters, CtrlAndALetterHaveTheLetterScanCode) {
    const CodePage& cp437 = *find_code_page(437);
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const char32_t control = static_cast<char32_t>(letter - 'a' + 1);
        if (control == 0x08 || control == '\t' || control == '\n' || control == '\r') {
            continue; // Backspace, Tab and Enter are their own keys
        }
        EXPECT_EQ(pc_key_for_character(control, cp437), (*pc_key_for_character(letter, cp437) & 0xFF00) | control)
            << letter;
    }
}

} // namespace
