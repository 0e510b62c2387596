// A large document (-L): its lines are those the loader's assembly makes of
// the whole document in one piece, wherever the reads cut it; its search
// finds the line a search of every line's text would; its index keeps
// offsets past 4 GiB.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/display.h"
#include "control/reading.h"
#include "document/count_ahead.h"
#include "document/count_masks.h"
#include "document/document.h"
#include "document/line_assembly.h"
#include "document/line_index.h"
#include "document/loader.h"
#include "document/stretch_scan.h"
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

// Source lines of 100 to 160 bytes around the wrap's length: three-byte
// characters, letters, control bytes and now and then a TAB, so that some
// reach the wrap in cells and some, as long in bytes, do not.
std::string lines_around_the_wrap_in_bytes() {
    const char* pieces[] = {"\xe2\x94\x80", "\xe2\x82\xac", "a", "b ", "\x01", "\xc3\xa9", "\t", "\xff"};
    std::mt19937 random(7);
    std::string text;
    for (int line = 0; line < 2000; ++line) {
        const auto length = static_cast<std::size_t>(100 + line % 61);
        std::string source;
        while (source.size() < length) {
            source += pieces[random() % (line % 3 == 0 ? 8 : 6)];
        }
        text += source.substr(0, length) + "\n";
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
        {"lines around the wrap in bytes", lines_around_the_wrap_in_bytes()},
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
    for (const std::string& bytes :
         {utf8_text(std::size_t{3} << 20, 5), "\xef\xbb\xbfmarked\n" + utf8_text(5000, 6),
          lines_around_the_wrap_in_bytes(), std::string(1000, 'x') + "\xc3\xa9" + std::string(300, 'y'),
          // The wrap before the end, and the decoder holding the last
          // cells back until the end.
          std::string(131, 'x') + "\t", std::string(7, '\xff') + std::string(60, '0') + std::string(72, '\xff')}) {
        open_large("decoded.txt", bytes, true);
        expect_same_lines(bytes, true);
        const std::vector<std::string> lines = lines_of(bytes, true);
        for (const char* text : {"caf\x82", "x", "absent", "yyyy", "word", "-", "?", "\xff ", "e\x82w", "bx"}) {
            for (const int64_t from : {int64_t{0}, int64_t{1}, int64_t{5000}, static_cast<int64_t>(lines.size() - 1)}) {
                int64_t want = std::min(from, static_cast<int64_t>(lines.size()));
                while (want < static_cast<int64_t>(lines.size()) &&
                       lines[static_cast<std::size_t>(want)].find(text) == std::string::npos) {
                    ++want;
                }
                EXPECT_EQ(find_line_holding(match_for(text, nullptr), from), want) << "'" << text << "' from " << from;
            }
        }
    }
}

// Source lines of `characters` characters drawn from `pieces` (each one
// character, or one byte of a sequence cut short), so that their bytes
// are far more than the wrap's 131 while their cells are around it.
std::string lines_of_characters(const std::vector<const char*>& pieces, int from, int to, unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < (std::size_t{5} << 19)) {
        for (int characters = from; characters <= to; ++characters) {
            for (int i = 0; i < characters; ++i) {
                text += pieces[random() % pieces.size()];
            }
            text += '\n';
        }
    }
    return text;
}

// Decoded, a line of at most 131 characters without a TAB is one display
// line, counted from its bytes: where a character, a byte of a sequence
// cut short or a control byte would be the 132nd, the assembly counts it.
// Each way of building the masks counts the same lines, across the reads
// and the groups of sixty-four bytes.
TEST(LargeDocument, DecodedLinesAroundTheWrapInCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string box = "\xe2\x94\x80";
    const auto repeated = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) {
            text += piece;
        }
        return text;
    };
    const Case cases[] = {
        {"131 three-byte characters", repeated(box, 131) + "\n" + repeated(box, 20) + "\n"},
        {"132 three-byte characters", repeated(box, 132) + "\nnext\n"},
        {"133 three-byte characters", repeated(box, 133) + "\nnext\n"},
        {"130 and a control byte", repeated(box, 130) + "\x01\nnext\n"},
        {"131 and a control byte", repeated(box, 131) + "\x01\nnext\n"},
        {"131 and a CR", repeated(box, 131) + "\r\nnext\n"},
        {"a sequence cut short at the 131st", repeated(box, 130) + "\xe2\x94\nnext\n"},
        {"a sequence cut short at the 130th", repeated(box, 129) + "\xe2\x94" + box + "\nnext\n"},
        {"a continuation byte alone", repeated(box, 130) + "\x80\nnext\n"},
        {"a first byte without its last", repeated(box, 65) + "\xe2\x94" + "a" + repeated(box, 65) + "\nnext\n"},
        {"overlong three bytes", repeated(box, 60) + "\xe0\x80\x80" + repeated(box, 69) + "\nnext\n"},
        {"a surrogate", repeated(box, 60) + "\xed\xa0\x80" + repeated(box, 69) + "\nnext\n"},
        {"four-byte characters", repeated("\xf0\x9f\x98\x80", 131) + "\n" + repeated("\xf0\x9f\x98\x80", 132) + "\n"},
        {"past U+10FFFF", repeated(box, 60) + "\xf4\x90\x80\x80" + repeated(box, 66) + "\nnext\n"},
        {"C0 and FF", repeated(box, 64) + "\xc0\xaf\xff" + repeated(box, 64) + "\nnext\n"},
        {"a TAB among 129", repeated(box, 64) + "\t" + repeated(box, 64) + "\nnext\n"},
        {"marks and characters without a cell",
         lines_of_characters({"\xe2\x94\x80", "e", "\xcc\x81", "\xe2\x80\x8b", "\xe2\x83\x90", "\xc3\xa9"}, 125, 140,
                             1)},
        {"characters and bytes cut short",
         lines_of_characters({"\xe2\x94\x80", "\xe2\x82\xac", "a", "\xe2\x94", "\x80", "\xc3\xa9", "\x01",
                              "\xf0\x9f\x98\x80", "\xe0\xa4\x85", "\xed\x9f\xbf"},
                             126, 136, 2)},
    };
    for (const auto widest : {CountInstructions::baseline, CountInstructions::avx2, CountInstructions::wide}) {
        SCOPED_TRACE(static_cast<int>(widest));
        limit_count_instructions(widest);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            open_large("decoded.txt", c.bytes, true);
            expect_same_lines(c.bytes, true);
        }
    }
}

// Each way of building the masks counts the lines of the same bytes.
TEST(LargeDocument, EachWayOfCountingHasTheSameLines) {
    const std::string documents[] = {mixed_bytes(std::size_t{5} << 19, 8, false), plain_lines_around_the_wrap(),
                                     mixed_bytes(std::size_t{5} << 19, 9, true), lines_around_the_wrap_in_bytes()};
    for (const auto widest : {CountInstructions::baseline, CountInstructions::avx2, CountInstructions::wide}) {
        SCOPED_TRACE(static_cast<int>(widest));
        limit_count_instructions(widest);
        for (const std::string& bytes : documents) {
            for (const bool utf8 : {false, true}) {
                open_large("ways.txt", bytes, utf8);
                expect_same_lines(bytes, utf8);
            }
        }
    }
}

// Lines of box drawing, dashes, quotes and the euro sign among letters,
// three bytes to most characters, none of which shows as a letter of
// "needle", to `size` bytes.
std::string three_byte_lines(std::size_t size, unsigned seed) {
    const char* pieces[] = {"\u2500", "\u2502", "\u250c", "\u2014", "\u2013", "\u201c",
                            "\u201d", "\u20ac", "\u2026", "ab",     "c ",     "fgh"};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        text += random() % 50 == 0 ? std::string("\n") : pieces[random() % 12];
    }
    return text + "\n";
}

// Under -u a search whose text is printable ASCII looks through the bytes
// for the text, for control bytes and for the characters that may show
// as one of its cells or as none, and decodes only those lines: it finds
// every line a search of every decoded line finds, and no other, for
// characters that show as a letter of the text or as a dash, marks that
// join the letter before or vanish, bytes that are not UTF-8 beside the
// text, and the text or a character cut by a window's end or by the wrap.
TEST(LargeDocument, DecodedSearchFindsWhatTheDecodedLinesShow) {
    const std::string cases[] = {
        "n\u0113edle, its e a macron e\n",          // which shows as e
        "N\u0112EDLE in capitals\n",                // which shows as E
        "nee\u200bdle around a zero-width space\n", // which vanishes
        "nee\u0323dle, e and a dot below\n",        // which shows as e
        "an en dash: a\u2013b\n",                   // which shows as a-b
        "the price 5\u20ac\n",                      // which shows as 5?
        "a laugh a\U0001F600b\n",                   // four bytes show as ?
        "\342needle after a cut character\n",
        "ne\342\200edle, a character cut in the middle\n",
        "\377\376needle after bytes that are not UTF-8\303\n",
        "nee\001dle with a dropped byte\n",
        "n\bneedle, overstruck\n",
        "needle\r\n",
        std::string(130, 'k') + "needle across the wrap\n",
        std::string(129, 'k') + "\u2500needle after box drawing at the wrap\n",
    };
    std::string bytes = three_byte_lines(2000, 1);
    for (const std::string& c : cases) {
        bytes += c + three_byte_lines(300, 2);
    }
    // Across the ends of the first windows: the text, a character that
    // vanishes within it, and a character that shows as its letter.
    for (const char* across : {"needle", "nee\u200bdle", "n\u0113edle"}) {
        const std::size_t window_end = (bytes.size() / large_search_window + 1) * large_search_window - 2;
        bytes += three_byte_lines(window_end - bytes.size(), 3);
        bytes.resize(window_end, 'c');
        bytes += std::string(across) + " across a window\n";
    }
    bytes += three_byte_lines(5000, 4) + "the last line holds the needle";
    open_large("three_bytes.txt", bytes, true);
    const std::vector<std::string> lines = lines_of(bytes, true);
    const auto count = static_cast<int64_t>(lines.size());
    // Each thread looks through stretches as long as a window, and short
    // ones of a number of bytes that is no power of two.
    const std::size_t stretch = search_stretch();
    for (const std::size_t stretch_bytes : {stretch, large_search_window, std::size_t{4099}}) {
        set_search_stretch(stretch_bytes);
        for (const SmallLetters* small_letters :
             {static_cast<const SmallLetters*>(nullptr), &find_code_page(437)->small_letters}) {
            for (const char* text :
                 {"needle", "NEEDLE", "a-b", "5?", "a?b", "needle ", "e a", "absent", "dle", "e", "-"}) {
                const TextMatch match = match_for(text, small_letters);
                // Every line that holds the text, one after the other.
                for (int64_t from = 0; from <= count;) {
                    int64_t want = from;
                    while (want < count &&
                           find_match(lines[static_cast<std::size_t>(want)].c_str(), match) == nullptr) {
                        ++want;
                    }
                    ASSERT_EQ(find_line_holding(match, from), want)
                        << "'" << text << "' from " << from << (small_letters != nullptr ? " with -i" : "") << " in "
                        << stretch_bytes;
                    from = want + 1;
                }
            }
        }
    }
    set_search_stretch(stretch);
}

// A file of 32 MiB or more has its second half counted ahead, from the
// first line past its middle, and joined to the first: its lines are the
// same. Runs of dropped bytes make up most of it, so that the lines to
// compare are few: lines around the wrap before the middle, across it and
// at the end, decoded or not.
TEST(LargeDocument, TheHalfCountedAheadJoinsTheFirst) {
    const std::string filler(std::size_t{16} << 20, '\x01');
    const std::string around_the_wrap = lines_around_the_wrap_in_bytes();
    const std::string three_bytes(std::size_t{3} * 140, 'x');
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"a line ends just past the middle", "first\n" + filler + around_the_wrap + filler + around_the_wrap + "last"},
        {"a long line across the middle", around_the_wrap + filler + std::string(5000, 'w') + "\n" + around_the_wrap +
                                              filler + plain_lines_around_the_wrap()},
        {"no line ends near the middle", "first\n" + filler + filler + "\nlast\n"},
        {"the middle on an LF", std::string((std::size_t{17} << 20) - 1, '\x02') + "\n" +
                                    std::string((std::size_t{17} << 20) - 1, '\x03') + "\n" + around_the_wrap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool utf8 : {false, true}) {
            open_large("ahead.txt", c.bytes, utf8);
            while (loader.arriving) {
                read_arrived();
            }
            expect_same_lines(c.bytes, utf8);
        }
    }
}

// The count between keys held after its first step: the count ahead, done
// with the second half, takes stretch after stretch before it, each from
// the first line past the middle of what is left, until less than 16 MiB
// is; the stretches joined have the lines of one assembly.
TEST(LargeDocument, StretchesCountedAheadJoinTheFirst) {
    std::string bytes;
    while (bytes.size() < (std::size_t{34} << 20)) {
        bytes += plain_lines_around_the_wrap() + lines_around_the_wrap_in_bytes();
    }
    for (const bool utf8 : {false, true}) {
        fresh_session();
        reading = {.utf8 = utf8, .large = true};
        start_document(write_document("stretches.txt", bytes));
        ASSERT_TRUE(loader.arriving);
        const uint64_t first_step = loader.bytes_read;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (counted_ahead_from(bytes.size()) - first_step >= (uint64_t{16} << 20) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_LT(counted_ahead_from(bytes.size()), bytes.size() / 3) << "no stretch was taken before the half";
        while (loader.arriving) {
            read_arrived();
        }
        expect_same_lines(bytes, utf8);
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
    // The needle stands across the end of the search's first window, on
    // the first and the last line, behind dropped bytes and across a wrap,
    // where it is no hit.
    std::string bytes = "needle on the first line\n" + mixed_bytes(large_search_window - 30, 3, false);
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
    // Each thread looks through stretches as long as a window, and of a
    // number of bytes that is no power of two.
    const std::size_t stretch = search_stretch();
    for (const std::size_t stretch_bytes : {stretch, large_search_window, std::size_t{100003}}) {
        set_search_stretch(stretch_bytes);
        for (const SmallLetters* small_letters :
             {static_cast<const SmallLetters*>(nullptr), &find_code_page(437)->small_letters}) {
            for (const char* text : {"needle", "nee", "dle with", "\xff ", "needlexx", "kkkkneedle", "absent text", "a",
                                     "NeEdLE", "e in mixed", "caf\x82", "n mixed case"}) {
                const TextMatch match = match_for(text, small_letters);
                for (const int64_t from :
                     {int64_t{0}, int64_t{1}, int64_t{5000}, static_cast<int64_t>(lines.size() - 1)}) {
                    int64_t want = from;
                    while (want < static_cast<int64_t>(lines.size()) &&
                           find_match(lines[static_cast<std::size_t>(want)].c_str(), match) == nullptr) {
                        ++want;
                    }
                    EXPECT_EQ(find_line_holding(match, from), want)
                        << "'" << text << "' from " << from << (small_letters != nullptr ? " with -i" : "") << " in "
                        << stretch_bytes;
                }
            }
        }
    }
    set_search_stretch(stretch);
}

TEST(LineIndex, AStretchKeepsEveryEndPast4GiB) {
    const std::vector<uint64_t> ends = {10,
                                        0xFFFFFFFF,
                                        uint64_t{1} << 32,
                                        uint64_t{1} << 32,
                                        (uint64_t{1} << 32) + 5,
                                        (uint64_t{5} << 32) + 7,
                                        (uint64_t{5} << 32) + 8};
    const std::vector<EndRun> want = {{10, 1},
                                      {0xFFFFFFFF, 1},
                                      {uint64_t{1} << 32, 2},
                                      {(uint64_t{1} << 32) + 5, 1},
                                      {(uint64_t{5} << 32) + 7, 1},
                                      {(uint64_t{5} << 32) + 8, 1}};
    for (const bool at_once : {false, true}) {
        SCOPED_TRACE(at_once ? "noted at once" : "noted one by one");
        LineEnds stretch;
        for (const uint64_t end : ends) {
            ASSERT_TRUE(at_once || note_line_end(stretch, end));
        }
        if (at_once) {
            ASSERT_TRUE(note_line_ends(stretch, ends.data(), ends.size()));
        }
        EXPECT_EQ(stretch.lines, 7);
        EXPECT_EQ(stretch.last_end, ends.back());
        ASSERT_EQ(stretch.runs.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(stretch.runs[i].end, want[i].end);
            EXPECT_EQ(stretch.runs[i].lines, want[i].lines);
        }
    }
}

// The document's index keeps a place for the first line after every
// `place_spacing` that starts at an offset no line before started at;
// amending the last line's end moves the place made for the line after.
TEST(LineIndex, TheDocumentKeepsAPlaceEverySoManyLines) {
    for (const bool at_once : {false, true}) {
        SCOPED_TRACE(at_once ? "noted at once" : "noted one by one");
        reset_line_index();
        LineEnds& index = document_line_ends();
        std::vector<uint64_t> ends;
        for (int64_t i = 0; i < 3 * place_spacing; ++i) {
            // Lines 249 to 259 share an end, as wrapped decoded lines do.
            ends.push_back(i >= 249 && i < 260 ? 2500 : static_cast<uint64_t>(10 * (i + 1)));
        }
        if (at_once) {
            ASSERT_TRUE(note_line_ends(index, ends.data(), ends.size()));
        } else {
            for (const uint64_t end : ends) {
                ASSERT_TRUE(note_line_end(index, end));
            }
        }
        EXPECT_EQ(indexed_lines(), 3 * place_spacing);
        ASSERT_EQ(index.places.size(), 3U);
        EXPECT_EQ(index.places[0].line, 0);
        // A place is due with line 255, but the first new end is line 260's.
        EXPECT_EQ(index.places[1].line, 261);
        EXPECT_EQ(index.places[1].offset, 2610U);
        EXPECT_EQ(index.places[2].line, 261 + place_spacing);
        EXPECT_EQ(index.places[2].offset, 5170U);
        ASSERT_TRUE(note_line_end(index, 7690));
        for (int64_t i = 0; i < place_spacing - 1; ++i) {
            ASSERT_TRUE(note_line_end(index, 7690));
        }
        EXPECT_EQ(index.places.size(), 3U) << "no place where no line starts";
        amend_last_line_end(index, 8000);
        ASSERT_EQ(index.places.size(), 4U);
        EXPECT_EQ(index.places[3].line, 4 * place_spacing);
        EXPECT_EQ(index.places[3].offset, 8000U);
        ASSERT_TRUE(note_line_end(index, 8010));
        amend_last_line_end(index, 8020);
        EXPECT_EQ(index.last_end, 8020U);
        EXPECT_EQ(index.places.size(), 4U);
    }
    reset_line_index();
}

} // namespace
