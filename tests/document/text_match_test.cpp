// How a search text meets a line: smart case picks byte for byte or either
// case of each letter, and a match in either case is found wherever it
// lies in the line, by the code page's own letters.
#include <gtest/gtest.h>

#include <string>

#include "document/text_match.h"
#include "platform/pc/code_pages.h"

namespace {

const SmallLetters* cp437 = &find_code_page(437)->small_letters;

TEST(TextMatch, SmartCaseFoldsOnlyATextWithoutCapitals) {
    const struct {
        const char* text;
        const SmallLetters* asked;
        bool folded;
    } cases[] = {
        {"histfile", cp437, true},
        {"HISTFILE", cp437, false},
        {"histFile", cp437, false},
        {"caf\x82", cp437, true},
        {"CAF\x90", cp437, false},
        {"\x90t\x82", cp437, false},
        {"x = 1;", cp437, true},
        {"histfile", nullptr, false},
        {"", cp437, true},
        {"\x81"
         "ber",
         cp437, true},
        {"\x9a"
         "ber",
         cp437, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TextMatch match = match_for(c.text, c.asked);
        EXPECT_EQ(match.text, c.text);
        EXPECT_EQ(match.small_letters != nullptr, c.folded);
    }
}

TEST(TextMatch, FindsTheFirstPlaceAsItCompares) {
    const struct {
        const char* line;
        const char* text;
        const SmallLetters* asked;
        int at; // -1: nowhere
    } cases[] = {
        {"export HISTFILE=~/.h", "histfile", cp437, 7},
        {"export HISTFILE=~/.h", "histfile", nullptr, -1},
        {"export HISTFILE=~/.h", "HISTFILE", cp437, 7},
        {"export HistFile, HISTFILE", "HISTFILE", cp437, 17},
        {"export HistFile, HISTFILE", "histfile", cp437, 7},
        {"Caf\x90 au lait", "caf\x82", cp437, 0},
        {"CAF\x90 au lait", "caf\x82", nullptr, -1},
        {"\x9a"
         "BER alles",
         "\x81"
         "ber",
         cp437, 0},
        {"ends with histfil", "histfile", cp437, -1},
        {"HHistfile", "histfile", cp437, 1},
        {"@[`{", "`", cp437, 2}, // no byte but a letter pairs with another
        {"\x8e\x84", "\x84", cp437, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " / " << c.text << (c.asked != nullptr ? " -i" : ""));
        const TextMatch match = match_for(c.text, c.asked);
        const char* found = find_match(c.line, match);
        EXPECT_EQ(found == nullptr ? -1 : static_cast<int>(found - c.line), c.at);
        if (c.at >= 0) {
            EXPECT_TRUE(matches_at(c.line + c.at, match));
        }
    }
}

// In code page 866 the Cyrillic letters pair as the code page places them,
// where 437 has other characters on the same bytes.
TEST(TextMatch, TheCodePageChoosesThePairs) {
    const SmallLetters* cp866 = &find_code_page(866)->small_letters;
    const std::string line = "\x8f\xe0\xa8\xa2\xa5\xe2"; // "Привет" in code page 866
    const std::string text = "\xaf\xe0\xa8\xa2\xa5\xe2"; // "привет"
    EXPECT_NE(find_match(line.c_str(), match_for(text.c_str(), cp866)), nullptr);
    EXPECT_EQ(find_match(line.c_str(), match_for(text.c_str(), cp437)), nullptr);
}

} // namespace
