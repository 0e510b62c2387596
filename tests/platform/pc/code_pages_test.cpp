// The code pages' tables: a letter, a box-drawing character and a control
// picture of each, glyphs a terminal can show in one cell, the way from a
// typed character to its byte and back, the ASCII stand-ins, and the DOS
// service that loads a code page into the machine.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cwchar>
#include <locale.h>
#include <optional>
#include <vector>

#include "platform/pc/code_pages.h"
#include "platform/pc/dos_console.h"
#include "platform/pc/pc.h"

namespace {

const CodePage& page(int number) {
    const CodePage* found = find_code_page(number);
    EXPECT_NE(found, nullptr) << "code page " << number;
    return found != nullptr ? *found : *find_code_page(default_code_page);
}

TEST(CodePages, TheKnownOnes) {
    std::vector<int> numbers;
    for (const CodePage& code_page : code_pages()) {
        numbers.push_back(code_page.number);
        EXPECT_FALSE(code_page.name.empty()) << code_page.number;
    }
    EXPECT_EQ(numbers, (std::vector<int>{437, 737, 775, 850, 852, 855, 857, 860, 861, 862, 863, 865, 866, 869}));
    for (const int unknown : {0, 1, 436, 858, 1251, 65001, -437}) {
        EXPECT_EQ(find_code_page(unknown), nullptr) << unknown;
    }
}

TEST(CodePages, GlyphsOfEach) {
    struct Case {
        int code_page;
        uint8_t byte;
        char32_t glyph;
    };
    const std::vector<Case> cases = {
        // A letter of the code page's own.
        {437, 0x82, U'é'},
        {737, 0x80, U'Α'},
        {775, 0x80, U'Ć'},
        {850, 0x9D, U'Ø'},
        {852, 0x88, U'ł'},
        {855, 0x80, U'ђ'},
        {857, 0x8D, U'ı'},
        {860, 0x86, U'Á'},
        {861, 0x8C, U'ð'},
        {862, 0x80, U'א'},
        {863, 0x84, U'Â'},
        {865, 0x9B, U'ø'},
        {866, 0x8F, U'П'},
        {866, 0xEF, U'я'},
        {869, 0xA4, U'Α'},
        // Box drawing, where the code page kept it.
        {437, 0xCD, U'═'},
        {737, 0xBA, U'║'},
        {775, 0xC4, U'─'},
        {850, 0xC9, U'╔'},
        {852, 0xBB, U'╗'},
        {855, 0xBC, U'╝'},
        {857, 0xB3, U'│'},
        {860, 0xDA, U'┌'},
        {861, 0xBF, U'┐'},
        {862, 0xC0, U'└'},
        {863, 0xD9, U'┘'},
        {865, 0xB3, U'│'},
        {866, 0xCD, U'═'},
        {869, 0xC8, U'╚'},
        // Code page 850 put letters where 437 has single and double lines.
        {850, 0xB5, U'Á'},
        {437, 0xB5, U'╡'},
        // The pictures of the control bytes are the PC's in every code page.
        {437, 0x01, U'☺'},
        {737, 0x0D, U'♪'},
        {850, 0x15, U'§'},
        {852, 0x1B, U'←'},
        {866, 0x7F, U'⌂'},
        {869, 0x10, U'►'},
        // Blanks: byte 0, the no-break space, and bytes a code page leaves undefined.
        {866, 0x00, U' '},
        {866, 0xFF, U' '},
        {857, 0xD5, U' '},
        {869, 0x80, U' '},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(code_page_glyph(page(c.code_page), c.byte), c.glyph)
            << "code page " << c.code_page << ", byte " << std::hex << int(c.byte);
    }
}

TEST(CodePages, ControlPicturesAndAsciiAreTheSameInEvery) {
    const CodePage& cp437 = page(437);
    for (const CodePage& code_page : code_pages()) {
        for (int byte = 0; byte < 128; ++byte) {
            EXPECT_EQ(code_page.characters[byte], cp437.characters[byte])
                << "code page " << code_page.number << ", byte " << byte;
        }
    }
}

TEST(CodePages, EveryGlyphTakesOneCellAndNoneIsAControlCode) {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    ASSERT_NE(utf8, locale_t{});
    const locale_t previous = uselocale(utf8);
    for (const CodePage& code_page : code_pages()) {
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t glyph = code_page_glyph(code_page, static_cast<uint8_t>(byte));
            SCOPED_TRACE(testing::Message() << "code page " << code_page.number << ", byte " << byte);
            EXPECT_EQ(wcwidth(static_cast<wchar_t>(glyph)), 1);
            EXPECT_GE(glyph, U' ');
            EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0);
        }
    }
    uselocale(previous);
    freelocale(utf8);
}

TEST(CodePages, TypedCharactersBecomeTheirBytes) {
    struct Case {
        int code_page;
        char32_t typed;
        std::optional<uint8_t> byte;
    };
    const std::vector<Case> cases = {
        {866, U'П', 0x8F},
        {866, U'р', 0xE0},
        {866, U'Ё', 0xF0},
        {850, U'é', 0x82},
        {850, U'Ø', 0x9D},
        {852, U'ł', 0x88},
        {852, U'Č', 0xAC},
        {737, U'Ω', 0x97},
        {862, U'ש', 0x99},
        {437, U'═', 0xCD},
        {850, U'═', 0xCD},
        {437, U'é', 0x82},
        {437, U'☺', 0x01},
        {866, U'☺', 0x01},
        {437, U'\u00A0', 0xFF},
        {866, U'\u00A0', 0xFF},
        {437, U' ', 0x20},
        {857, U' ', 0x20}, // not one of the undefined bytes that show blank
        // The section sign is a control picture too; typed, it is the code page's own.
        {850, U'§', 0xF5},
        {437, U'§', 0x15},
        // Characters the code page lacks.
        {437, U'П', std::nullopt},
        {866, U'é', std::nullopt},
        {850, U'ł', std::nullopt},
        {852, U'Ø', std::nullopt},
        {437, U'\u20AC', std::nullopt}, // the euro sign came after these code pages
        {866, U'\u4E00', std::nullopt},
        {437, U'\uFFFD', std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(code_page_byte(page(c.code_page), c.typed), c.byte)
            << "code page " << c.code_page << ", U+" << std::hex << uint32_t(c.typed);
    }
}

TEST(CodePages, EveryBytesCharacterTypesItAgain) {
    for (const CodePage& code_page : code_pages()) {
        for (int byte = 1; byte < 256; ++byte) {
            const char32_t character = code_page.characters[byte];
            const std::optional<uint8_t> typed = code_page_byte(code_page, character);
            SCOPED_TRACE(testing::Message() << "code page " << code_page.number << ", byte " << byte);
            ASSERT_TRUE(typed.has_value());
            EXPECT_EQ(code_page.characters[*typed], character);
            if (character != U' ' && (byte >= 32 || *typed < 32)) {
                EXPECT_EQ(*typed, byte); // only blanks and control pictures that a code page has too differ
            }
        }
    }
}

TEST(CodePages, AsciiStandIns) {
    for (const CodePage& code_page : code_pages()) {
        ASSERT_EQ(code_page.ascii_stand_ins.size(), 256u) << code_page.number;
        for (int byte = 0; byte < 256; ++byte) {
            const char stand_in = code_page.ascii_stand_ins[byte];
            EXPECT_TRUE(stand_in >= ' ' && stand_in <= '~') << code_page.number << ", byte " << byte;
            if (byte >= ' ' && byte <= '~') {
                EXPECT_EQ(stand_in, byte);
            }
        }
    }
    struct Case {
        int code_page;
        uint8_t byte;
        char stand_in;
    };
    const std::vector<Case> cases = {
        {437, 0x00, ' '}, {437, 0xFF, ' '}, {437, 0xB3, '|'}, {437, 0xC4, '-'}, {437, 0xCD, '='}, {437, 0xDA, '+'},
        {437, 0xBC, '+'}, {437, 0xDB, '#'}, {437, 0x82, 'e'}, {437, 0x9A, 'U'}, {437, 0x18, '^'}, {437, 0x7F, '^'},
        {866, 0x8F, 'P'}, {866, 0xEF, 'y'}, {866, 0xCD, '='}, {866, 0x18, '^'}, {850, 0x9D, 'O'}, {850, 0xB5, 'A'},
        {852, 0x88, 'l'}, {737, 0x97, 'O'}, {862, 0x99, 's'}, {869, 0x80, ' '},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(page(c.code_page).ascii_stand_ins[c.byte], c.stand_in)
            << "code page " << c.code_page << ", byte " << std::hex << int(c.byte);
    }
}

// Each code page's case pairs, for searches that take letters in either
// case: its own letters, A-Z and a-z in every one, and no pair that joins
// ASCII to another byte (the search of a large document counts on it).
TEST(CodePages, SmallLettersPairTheCodePagesOwnLetters) {
    struct Pair {
        int code_page;
        uint8_t capital, small;
        const char* letters;
    };
    const Pair pairs[] = {
        {437, 0x90, 0x82, "E acute"},     {437, 0x9A, 0x81, "U diaeresis"}, {437, 0x80, 0x87, "C cedilla"},
        {437, 0xA5, 0xA4, "N tilde"},     {437, 0x92, 0x91, "AE"},          {437, 0xE4, 0xE5, "sigma"},
        {850, 0xB7, 0x85, "A grave"},     {850, 0xE8, 0xE7, "thorn"},       {852, 0xAC, 0x9F, "C caron"},
        {866, 0x80, 0xA0, "Cyrillic A"},  {866, 0x9F, 0xEF, "Cyrillic YA"}, {866, 0xF0, 0xF1, "Cyrillic IO"},
        {737, 0x80, 0x98, "Greek alpha"}, {857, 0x9E, 0x9F, "S cedilla"},   {862, 0x41, 0x61, "A"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(testing::Message() << p.code_page << " " << p.letters);
        EXPECT_EQ(page(p.code_page).small_letters[p.capital], p.small);
        EXPECT_EQ(page(p.code_page).small_letters[p.small], p.small);
    }
    // Letters without a pair in the code page, and what is no letter.
    EXPECT_EQ(page(437).small_letters[0x98], 0x98) << "y diaeresis: no capital in 437";
    EXPECT_EQ(page(437).small_letters[0xE1], 0xE1) << "sharp s";
    EXPECT_EQ(page(437).small_letters[0xC9], 0xC9) << "a box corner";
    for (const CodePage& code_page : code_pages()) {
        SCOPED_TRACE(code_page.number);
        for (int b = 0; b < 256; ++b) {
            const uint8_t small = code_page.small_letters[static_cast<std::size_t>(b)];
            const bool letter = b >= 'A' && b <= 'Z';
            EXPECT_EQ(small, letter ? b + 32 : b < 128 ? b : small) << b;
            EXPECT_EQ(small < 128, b < 128) << b;
            EXPECT_EQ(code_page.small_letters[small], small) << b;
        }
    }
}

TEST(CodePages, DosLoadsAKnownCodePageOnly) {
    pc_reset(3, 80, 24);
    EXPECT_EQ(pc.code_page->number, 437);
    EXPECT_TRUE(dos_set_global_code_page(866));
    EXPECT_EQ(pc.code_page->number, 866);
    EXPECT_FALSE(dos_set_global_code_page(999));
    EXPECT_EQ(pc.code_page->number, 866) << "a refused code page leaves the one in force";
    pc_reset(3, 80, 24);
    EXPECT_EQ(pc.code_page->number, 437);
}

} // namespace
