// The page's sixteen colours, written in its style sheet as a class for
// each foreground and each background, are the machine's VGA palette: the
// page cannot read the table itself, so its copy is held against it here.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

#include "platform/pc/vga_palette.h"

namespace {

std::string page_text() {
    std::ifstream page(PEL_SOURCE_DIR "/platform/web/pel.html");
    std::stringstream text;
    text << page.rdbuf();
    return text.str();
}

std::string hex(const Rgb& rgb) {
    char written[8];
    std::snprintf(written, sizeof written, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
    return written;
}

// The colour of each class the rule sets, by the class's number: ".f6 {
// color: #aa5500; }" gives 6 -> "#aa5500". A class set twice is kept twice.
std::multimap<int, std::string> classes(const std::string& text, const std::string& prefix,
                                        const std::string& property) {
    const std::regex rule("\\." + prefix + "([0-9]+) \\{ *" + property + ": *(#[0-9A-Fa-f]{6}); *\\}");
    std::multimap<int, std::string> found;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), rule); match != std::sregex_iterator(); ++match) {
        std::string colour = (*match)[2];
        for (char& c : colour) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        found.emplace(std::stoi((*match)[1]), colour);
    }
    return found;
}

TEST(PagePalette, EveryColourClassIsTheVgas) {
    const std::string text = page_text();
    ASSERT_FALSE(text.empty()) << "platform/web/pel.html not read";
    for (const auto& [prefix, property] : {std::pair{"f", "color"}, std::pair{"b", "background"}}) {
        const std::multimap<int, std::string> found = classes(text, prefix, property);
        EXPECT_EQ(found.size(), vga_palette.size()) << "." << prefix << " classes";
        for (int colour = 0; colour < static_cast<int>(vga_palette.size()); ++colour) {
            ASSERT_EQ(found.count(colour), 1U) << "." << prefix << colour;
            EXPECT_EQ(found.find(colour)->second, hex(vga_palette[colour])) << "." << prefix << colour;
        }
    }
}

} // namespace
