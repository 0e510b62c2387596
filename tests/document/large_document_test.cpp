// A large document (-L): its lines are those the loader's assembly makes of
// the whole document in one piece, wherever the reads cut it; its search
// finds the line a search of every line's text would; its index keeps
// offsets past 4 GiB.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/display.h"
#include "control/reading.h"
#include "document/document.h"
#include "document/line_assembly.h"
#include "document/line_index.h"
#include "document/loader.h"
#include "document/text_match.h"
#include "document/utf8_decoder.h"
#include "platform/pc/code_pages.h"
#include "tests/support/session.h"

namespace {

std::vector<std::string>* reference_lines = nullptr;

bool take_reference(LineAssembly&, const char* text, int length, uint64_t) {
    reference_lines->emplace_back(text, static_cast<std::size_t>(length));
    return true;
}

// The lines of `bytes` as one assembly of the whole makes them, decoded
// from UTF-8 into code page 437 when `utf8`.
std::vector<std::string> lines_of(const std::string& bytes, bool utf8 = false) {
    std::vector<std::string> lines;
    reference_lines = &lines;
    LineAssembly assembly;
    assembly.take_line = take_reference;
    Utf8Decoder decoder;
    if (utf8) {
        prepare_decoding(*find_code_page(437));
        assembly.decoder = &decoder;
    }
    assemble_bytes(assembly, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, true);
    return lines;
}

void open_large(const std::string& name, const std::string& bytes, bool utf8 = false) {
    fresh_session();
    reading = {.utf8 = utf8, .large = true};
    open_document(write_document(name, bytes));
}

// Bytes drawn with these weights: mostly letters and blanks, line ends now
// and then, and every kind of byte that needs a rule.
std::string mixed_bytes(std::size_t size, unsigned seed, bool plain_only) {
    std::mt19937 random(seed);
    std::string text;
    text.reserve(size);
    while (text.size() < size) {
        const auto r = static_cast<unsigned>(random() % 1000);
        if (r < 12) {
            text += '\n';
        } else if (plain_only || r >= 40) {
            text += static_cast<char>(r < 200 ? ' ' : 'a' + r % 26);
        } else if (r < 20) {
            text += "\r\n";
        } else if (r < 26) {
            text += '\t';
        } else if (r < 30) {
            text += '\r';
        } else if (r < 34) {
            text += static_cast<char>(random() % 32);
        } else {
            text += static_cast<char>(127 + random() % 129);
        }
    }
    return text;
}

// Source lines of printable ASCII whose lengths pass around the wrap and
// its multiples.
std::string plain_lines_around_the_wrap() {
    std::string text;
    for (int length = 0; length < 400; ++length) {
        text += std::string(static_cast<std::size_t>(length), static_cast<char>('a' + length % 26)) + "\n";
    }
    return text;
}

void expect_same_lines(const std::string& bytes, bool utf8 = false) {
    const std::vector<std::string> want = lines_of(bytes, utf8);
    ASSERT_EQ(document_lines(), static_cast<int64_t>(want.size()));
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(document_line(static_cast<int64_t>(i)), want[i]) << "line " << i;
    }
}

TEST(LargeDocument, HasTheLinesOfOneAssemblyOfTheWhole) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string mixed = mixed_bytes(std::size_t{5} << 19, 1, false);
    const Case cases[] = {
        {"empty", ""},
        {"one LF", "\n"},
        {"one letter", "x"},
        {"a last line without LF", "first\nsecond\nlast"},
        {"a last CR", "first\r"},
        {"CR LF lines", "one\r\ntwo\r\n\r\nthree"},
        {"lines around the wrap", plain_lines_around_the_wrap()},
        {"a line of exactly 132 at the end", std::string(132, 'w') + "\n"},
        {"mixed bytes across reads", mixed},
        {"printable lines across reads", mixed_bytes(std::size_t{5} << 19, 2, true)},
        {"mixed bytes without a last LF", mixed.substr(0, mixed.size() - 1) + "z"},
        {"a line of dropped bytes across reads", "a\n" + std::string(std::size_t{3} << 20, '\x01') + "b\nc\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_large("large.txt", c.bytes);
        expect_same_lines(c.bytes);
    }
}

// Text in UTF-8 with accents, combining marks, characters that take no
// cell and overstrikes, in source lines long enough to wrap.
std::string utf8_text(std::size_t size, unsigned seed) {
    const char* pieces[] = {"caf\xc3\xa9 ", "e\xcc\x81",        "\xe2\x80\x8b", "a\bb", "_\bx", "\xe2\x80\x94",
                            "plain words ", "\xf0\x9f\x98\x80", "\xff",         "\t",   "\r\n", "\n"};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        const auto r = static_cast<std::size_t>(random() % 40);
        text += r < 28 ? pieces[r % 10] : std::string(r % 3 == 0 ? 1 : 0, '\n') + "word ";
    }
    return text;
}

TEST(LargeDocument, DecodedHasTheLinesOfOneDecodingOfTheWhole) {
    for (const std::string& bytes : {utf8_text(std::size_t{3} << 20, 5), "\xef\xbb\xbfmarked\n" + utf8_text(5000, 6),
                                     std::string(1000, 'x') + "\xc3\xa9" + std::string(300, 'y')}) {
        open_large("decoded.txt", bytes, true);
        expect_same_lines(bytes, true);
        const std::vector<std::string> lines = lines_of(bytes, true);
        for (const char* text : {"caf\x82", "x", "absent", "yyyy"}) {
            int64_t want = 0;
            while (want < static_cast<int64_t>(lines.size()) &&
                   lines[static_cast<std::size_t>(want)].find(text) == std::string::npos) {
                ++want;
            }
            EXPECT_EQ(find_line_holding(match_for(text, nullptr), 0), want) << text;
        }
    }
}

TEST(LargeDocument, AMarkedFirstLineThatWrapsStartsAtTheMark) {
    // The wrap notes its lines as starting where their source line does,
    // which for the first line is before the mark, with or without -u.
    const std::string bytes = "\xef\xbb\xbf" + std::string(300, '\xff') + "\nsecond\n";
    for (const bool utf8 : {false, true}) {
        open_large("marked.txt", bytes, utf8);
        expect_same_lines(bytes, true);
        EXPECT_EQ(std::string(document_line(0)), std::string(132, '\xff'));
    }
}

TEST(LargeDocument, FindsTheLineASearchOfEveryLineFinds) {
    // A window of the search is 1 MiB: the needle stands across its end,
    // on the first and the last line, behind dropped bytes and across a
    // wrap, where it is no hit.
    std::string bytes = "needle on the first line\n" + mixed_bytes((std::size_t{1} << 20) - 30, 3, false);
    bytes += "xxneedlexx\n";
    bytes += std::string(130, 'k') + "needle\n"; // cut by the wrap: no hit
    bytes += "nee\x01\x02"
             "dle with dropped bytes\n"; // shown as "needle ..."
    bytes += "tab\tafter\n";
    // A line of printable ASCII alone is found by its bytes.
    bytes += mixed_bytes(std::size_t{1} << 20, 4, false) + "\na NeEdLE in mixed case\nand Caf\x90\n";
    bytes += mixed_bytes(std::size_t{1} << 19, 5, false) + "the last line holds the needle";
    open_large("search.txt", bytes);
    const std::vector<std::string> lines = lines_of(bytes);
    // With letters in either case too, as -i asks for a text without
    // capitals; the text's first and last letters are each case in turn.
    for (const SmallLetters* small_letters :
         {static_cast<const SmallLetters*>(nullptr), &find_code_page(437)->small_letters}) {
        for (const char* text : {"needle", "nee", "dle with", "\xff ", "needlexx", "kkkkneedle", "absent text", "a",
                                 "NeEdLE", "e in mixed", "caf\x82", "n mixed case"}) {
            const TextMatch match = match_for(text, small_letters);
            for (const int64_t from : {int64_t{0}, int64_t{1}, int64_t{5000}, static_cast<int64_t>(lines.size() - 1)}) {
                int64_t want = from;
                while (want < static_cast<int64_t>(lines.size()) &&
                       find_match(lines[static_cast<std::size_t>(want)].c_str(), match) == nullptr) {
                    ++want;
                }
                EXPECT_EQ(find_line_holding(match, from), want)
                    << "'" << text << "' from " << from << (small_letters != nullptr ? " with -i" : "");
            }
        }
    }
}

TEST(LineIndex, KeepsOffsetsPast4GiB) {
    reset_line_index();
    const std::vector<uint64_t> ends = {
        10, 0xFFFFFFFF, uint64_t{1} << 32, (uint64_t{1} << 32) + 5, (uint64_t{5} << 32) + 7, (uint64_t{5} << 32) + 8};
    for (const bool at_once : {false, true}) {
        SCOPED_TRACE(at_once ? "noted at once" : "noted one by one");
        reset_line_index();
        for (const uint64_t end : ends) {
            ASSERT_TRUE(note_line_end(end) || at_once);
        }
        if (at_once) {
            reset_line_index();
            ASSERT_TRUE(note_line_ends(ends.data(), ends.size()));
        }
        ASSERT_EQ(indexed_lines(), 6);
        EXPECT_EQ(indexed_line_start(0), 0U);
        for (std::size_t i = 0; i < ends.size(); ++i) {
            EXPECT_EQ(indexed_line_start(static_cast<int64_t>(i + 1)), ends[i]);
            EXPECT_EQ(indexed_line_at(ends[i] - 1), static_cast<int64_t>(i));
            EXPECT_EQ(indexed_line_at(ends[i]), static_cast<int64_t>(i + 1));
        }
    }
    reset_line_index();
}

} // namespace
