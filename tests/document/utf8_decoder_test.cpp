// Decoding UTF-8 into the code pages' cells: each code page's letters, box
// drawing, missing characters, combining sequences and stray bytes; the
// nearest characters, the ones that take no cell, overstrikes, and the
// same cells whatever pieces the bytes come in.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "document/utf8_decoder.h"
#include "platform/pc/code_pages.h"

namespace {

std::string decoded(const std::string& text, int code_page = 437) {
    return utf8_to_code_page(text, *find_code_page(code_page));
}

// The cells when the bytes come `piece` bytes at a time.
std::string decoded_in_pieces(const std::string& text, std::size_t piece, int code_page = 437) {
    prepare_decoding(*find_code_page(code_page));
    std::string cells;
    const CellSink collect = [&cells](const uint8_t* some, std::size_t count) {
        cells.append(reinterpret_cast<const char*>(some), count);
    };
    Utf8Decoder decoder;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (std::size_t at = 0; at < text.size(); at += piece) {
        decode_utf8(decoder, bytes + at, std::min(piece, text.size() - at), collect);
    }
    finish_utf8(decoder, collect);
    return cells;
}

std::string cells(std::initializer_list<int> bytes) {
    std::string text;
    for (const int b : bytes) {
        text += static_cast<char>(b);
    }
    return text;
}

TEST(Utf8Decoding, EveryCodePage) {
    struct Case {
        int code_page;
        const char* letter; // one of its own letters from 80h up
        int letter_cell;
        int accented_a_cell; // "a" and a combining acute: á where the code page has it
    };
    const Case cases[] = {
        {437, "é", 0x82, 0xA0}, {737, "Ω", 0x97, 'a'},  {775, "Ł", 0xAD, 'a'},  {850, "Ø", 0x9D, 0xA0},
        {852, "ł", 0x88, 0xA0}, {855, "Ж", 0xEA, 'a'},  {857, "ş", 0x9F, 0xA0}, {860, "ã", 0x84, 0xA0},
        {861, "ð", 0x8C, 0xA0}, {862, "א", 0x80, 0xA0}, {863, "È", 0x91, 'a'},  {865, "ø", 0x9B, 0xA0},
        {866, "ж", 0xA6, 'a'},  {869, "Ω", 0xD5, 'a'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code_page);
        // A letter, a box-drawing line, a character none has, a combining
        // sequence, and a Latin-1 byte, which is no UTF-8.
        const std::string text = std::string(c.letter) + "─漢a\u0301\xE9!";
        EXPECT_EQ(decoded(text, c.code_page), cells({c.letter_cell, 0xC4, '?', c.accented_a_cell, 0xE9, '!'}));
    }
}

TEST(Utf8Decoding, CharactersTheCodePageLacks) {
    struct Case {
        const char* name;
        const char* text;
        std::string cells;
        int code_page;
    };
    const Case cases[] = {
        {"accent dropped", "ő", "o", 437},
        {"the code page's own where it has it", "ő", cells({0x8B}), 852},
        {"ligature", "ﬁx", "fx", 437},
        {"fullwidth letter", "Ａ", "A", 437},
        {"mathematical letter beyond the BMP", "\U0001D400", "A", 437},
        {"typographic quotes", "\u201Cit\u2019s\u201D", "\"it's\"", 437},
        {"dashes", "a\u2013b\u2014c\u2212d", "a-b-c-d", 437},
        {"spaces", "a\u2003b\u2009c", "a b c", 437},
        {"no-break space is the code page's own", "a\u00A0b", cells({'a', 0xFF, 'b'}), 437},
        {"letters of a script the code page lacks", "жизнь", "?????", 437},
        {"Cyrillic in 866", "жизнь", cells({0xA6, 0xA8, 0xA7, 0xAD, 0xEC}), 866},
        {"emoji", "a\U0001F600b", "a?b", 437},
        {"wide character", "漢字", "??", 437},
        {"picture of a control byte is no cell of the text", "\u263A", "?", 437},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decoded(c.text, c.code_page), c.cells);
    }
}

TEST(Utf8Decoding, CharactersWithoutACell) {
    struct Case {
        const char* name;
        std::string text;
        std::string cells;
    };
    const Case cases[] = {
        {"combining acute after e", "e\u0301", cells({0x82})},
        {"two marks compose in turn", "u\u0308\u0304", cells({0x81})},
        {"mark the code page cannot compose", "o\u030B", "o"},
        {"mark at the start", "\u0301a", "a"},
        {"mark after a control byte", "\t\u0301", "\t"},
        {"mark after a line end starts nothing", "e\n\u0301", "e\n"},
        {"zero-width space and joiners", "a\u200B\u200C\u200Db", "ab"},
        {"byte-order mark inside", "a\uFEFFb", "ab"},
        {"C1 control", "a\u0085b", "ab"},
        {"soft hyphen", "a\u00ADb", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decoded(c.text), c.cells);
    }
}

TEST(Utf8Decoding, BytesThatAreNotUtf8) {
    struct Case {
        const char* name;
        std::string text;
        std::string cells;
    };
    const Case cases[] = {
        {"stray continuation byte", "a\x80z", cells({'a', 0x80, 'z'})},
        {"cut sequence", "\xE2\x82z", cells({0xE2, 0x82, 'z'})},
        {"cut by the end", "a\xE2\x82", cells({'a', 0xE2, 0x82})},
        {"overlong", "\xC0\xAF", cells({0xC0, 0xAF})},
        {"overlong of three", "\xE0\x80\xAF", cells({0xE0, 0x80, 0xAF})},
        {"surrogate", "\xED\xA0\x80", cells({0xED, 0xA0, 0x80})},
        {"past 10FFFFh", "\xF4\x90\x80\x80", cells({0xF4, 0x90, 0x80, 0x80})},
        {"never a first byte", "\xF5\xFF", cells({0xF5, 0xFF})},
        {"Latin-1 text", "caf\xE9 ol\xE9", cells({'c', 'a', 'f', 0xE9, ' ', 'o', 'l', 0xE9})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decoded(c.text), c.cells);
    }
}

// As nroff writes them: bold is a character, a backspace and the same
// character; underline an underscore, a backspace and the character.
TEST(Utf8Decoding, Overstrikes) {
    struct Case {
        const char* name;
        std::string text;
        std::string cells;
    };
    const Case cases[] = {
        {"bold", "N\bNA\bAM\bME\bE", "NAME"},
        {"underline", "_\bf_\bi_\bl_\be", "file"},
        {"bold accented letter", "é\bé", cells({0x82})},
        {"triple strike", "x\bx\bx", "x"},
        {"backspace before a line end", "a\b\n", "a\n"},
        {"backspace with nothing before", "\bx", "\bx"},
        {"backspace after a TAB", "\t\bx", "\t\bx"},
        {"an underscore written over a letter keeps it", "x\b_", "x"},
        {"another letter replaces", "a\bb", "b"},
        {"backspaces go back as col -b goes", "long\b\b\bXY", "lXYg"},
        {"no further than the line's start", "ab\b\b\b\bXY", "XY"},
        {"no further than a TAB", "\tab\b\b\bXY", "\tXY"},
        {"the cursor goes on after the places it took", "abcd\b\b\bX\bYZ", "aYZd"},
        {"at most 32 cells back", std::string(40, 'a') + std::string(35, '\b') + "X",
         std::string(8, 'a') + "X" + std::string(31, 'a')},
        {"back over a long run", std::string(100, 'r') + "\b\b\bXY", std::string(97, 'r') + "XYr"},
        {"back over letters of two bytes", "жжж\b\bяя", cells({0xA6, 0xEF, 0xEF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decoded(c.text, c.name == std::string("back over letters of two bytes") ? 866 : 437), c.cells);
    }
}

// What overstriking made of each cell: "b" bold, "u" underlined, "." not
// overstruck, the bytes coming `piece` at a time.
std::string marks_of(const std::string& text, std::size_t piece = 1 << 20) {
    prepare_decoding(*find_code_page(437));
    Utf8Decoder decoder;
    std::string marks;
    const CellSink collect = [&](const uint8_t*, std::size_t count) {
        const char mark = decoder.mark_of_given == Overstrike::bold        ? 'b'
                          : decoder.mark_of_given == Overstrike::underline ? 'u'
                                                                           : '.';
        marks.append(count, mark);
    };
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (std::size_t at = 0; at < text.size(); at += piece) {
        decode_utf8(decoder, bytes + at, std::min(piece, text.size() - at), collect);
    }
    finish_utf8(decoder, collect);
    return marks;
}

TEST(Utf8Decoding, OverstrikesMarkTheirCells) {
    struct Case {
        const char* name;
        std::string text;
        const char* marks;
    };
    const Case cases[] = {
        {"bold", "a N\bNA\bAM\bME\bE", "..bbbb"},
        {"underline", "_\bf_\bi le", "uu..."},
        {"an underscore written after", "f\b_", "u"},
        {"bold underline stays underlined", "_\bx\bx", "u"},
        {"another letter replaces, unmarked", "a\bb", "."},
        {"a word underlined after it", "word\b\b\b\b____.", "uuuu."},
        {"a word made bold after it", "bold\b\b\b\bbold", "bbbb"},
        {"bold letter of two bytes", "é\bé", "b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(marks_of(c.text), c.marks) << c.name;
    }
    const std::string page = "N\bNA\bAM\bME\bE\n  " + std::string(50, 'x') + "\b\b\b\b____ _\bu word\b\b\b\bword\n";
    for (std::size_t piece = 1; piece < 20; ++piece) {
        EXPECT_EQ(marks_of(page, piece), marks_of(page)) << piece;
    }
}

// Every way of cutting the bytes gives the cells of the whole; one byte at
// a time also takes every character through the rules one by one, which
// the long stretches of the whole go around.
TEST(Utf8Decoding, PiecesOfAnySize) {
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += "Строка " + std::to_string(i) + ": обычный текст, café e\u0301 “q” \xE2\x82 漢\U0001F600 ";
        text += "N\bNA\bAM\bME\bE _\bu _\bж " + std::string(40, 'a') + "\b\b\bxyz\xC3\n\t";
        text += "long\b\b\bXY жж\b\bяя " + std::string(std::size_t{3} * i, 'b') +
                std::string(std::size_t{2} * i, '\b') + "AB\n";
    }
    for (const int code_page : {437, 866}) {
        SCOPED_TRACE(code_page);
        const std::string whole = decoded_in_pieces(text, text.size(), code_page);
        for (const std::size_t piece : {1, 2, 3, 7, 16, 17, 100, 4097}) {
            EXPECT_EQ(decoded_in_pieces(text, piece, code_page), whole) << "pieces of " << piece;
        }
    }
}

// Long stretches of two-byte letters of several scripts with ASCII between
// them, broken now and then by what the stretches leave to the rules: a
// mark, a backspace, a TAB, a C1 control, a character of three or four
// bytes, a stray or cut byte. Decoded whole, with each of the ways blocks
// are decoded that the processor has, they give the cells of one byte at
// a time, wherever the breaks fall in the blocks.
TEST(Utf8Decoding, StretchesOfTwoByteLetters) {
    const std::vector<std::string> plain = {"ж",      "я", "Ё", "é", "ß", "Ω", "ψ", "א",
                                            "\u00A0", "«", "a", "Z", " ", ",", "\n"};
    const std::vector<std::string> breaks = {"\u0301", "\b",   "\t",   "\u0085",   "€",   "\U0001F600",
                                             "\x80",   "\xC3", "\xFF", "\xC0\xAF", "\r\n"};
    std::mt19937 random(27);
    std::vector<std::string> texts(40);
    for (std::string& text : texts) {
        while (text.size() < 3000) {
            const auto stretch = random() % 200;
            for (unsigned i = 0; i < stretch; ++i) {
                text += plain[random() % plain.size()];
            }
            text += breaks[random() % breaks.size()];
        }
    }
    for (const int code_page : {437, 737, 850, 862, 866}) {
        SCOPED_TRACE(code_page);
        for (const auto widest : {BlockInstructions::byte_pairs, BlockInstructions::shuffles,
                                  BlockInstructions::long_shuffles, BlockInstructions::wide}) {
            SCOPED_TRACE(static_cast<int>(widest));
            limit_block_instructions(widest);
            for (std::size_t t = 0; t < texts.size(); ++t) {
                ASSERT_EQ(decoded_in_pieces(texts[t], texts[t].size(), code_page),
                          decoded_in_pieces(texts[t], 1, code_page))
                    << "text " << t;
            }
        }
    }
}

} // namespace
