// Loading a document as UTF-8: the cells it becomes go through the line
// rules as bytes do (a character is one cell toward the wrap), a
// byte-order mark is dropped and has the document decoded even when not
// asked for, through a file or a FIFO that gives the mark in pieces; a
// character cut by the chunk's end; a manual page's overstrikes; and the
// title of a UTF-8 name.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "console/display.h"
#include "control/reading.h"
#include "document/line_table.h"
#include "document/loader.h"
#include "tests/support/session.h"

namespace {

std::vector<std::string> stored_lines() {
    std::vector<std::string> lines;
    for (int16_t i = 0; i < line_table.line_count; ++i) {
        lines.emplace_back(line_table.lines[static_cast<std::size_t>(i)]);
    }
    return lines;
}

std::vector<std::string> lines_read(const std::string& bytes, bool utf8) {
    fresh_session();
    reading.utf8 = utf8;
    open_document(write_document("utf8.txt", bytes));
    return stored_lines();
}

std::string repeated(const std::string& text, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        all += text;
    }
    return all;
}

const std::string e_acute = "\x82"; // é in code page 437

TEST(Utf8Loading, LinesOfCells) {
    struct Case {
        const char* name;
        std::string bytes;
        bool utf8;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a character is one cell", "café\n", true, {"caf" + e_acute}},
        {"without -u the bytes", "café\n", false, {"caf\xC3\xA9"}},
        {"133 characters wrap after 132", repeated("é", 133) + "\n", true, {repeated(e_acute, 132), e_acute}},
        {"TAB two cells after a character", "é\tx\n", true, {e_acute + "\xFF x"}},
        {"byte-order mark dropped",
         "\xEF\xBB\xBF"
         "café\n",
         true,
         {"caf" + e_acute}},
        {"byte-order mark decodes without -u",
         "\xEF\xBB\xBF"
         "café\n",
         false,
         {"caf" + e_acute}},
        {"byte-order mark alone", "\xEF\xBB\xBF", false, {}},
        {"a mark later is no byte-order mark without -u", "a\xEF\xBB\xBF\n", false, {"a\xEF\xBB\xBF"}},
        {"no line end", "abc", true, {"abc"}},
        {"cut by the document's end", "ab\xE2\x82", true, {"ab\xE2\x82"}},
        {"combining mark after the last letter", "e\xCC\x81", true, {e_acute}},
        {"character across two chunks", std::string(9999, 'a') + "é\n", true,
         [] {
             std::vector<std::string> lines;
             const std::string all = std::string(9999, 'a') + "\x82";
             for (std::size_t at = 0; at < all.size(); at += 132) {
                 lines.push_back(all.substr(at, 132));
             }
             return lines;
         }()},
        {"manual page", "N\bNA\bAM\bME\bE\n     _\bl_\bs\n", true, {"NAME", "     ls"}},
        {"manual page without -u", "N\bNA\bA\n", false, {"NNAA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines_read(c.bytes, c.utf8), c.lines);
    }
}

// A FIFO that gives the byte-order mark's first byte alone: the loader
// reads on before it decides.
TEST(Utf8Loading, ByteOrderMarkInPiecesThroughAFifo) {
    fresh_session();
    const std::string path = write_document("mark.fifo", "");
    ::unlink(path.c_str());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::thread writer([&path] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        for (const std::string piece : {"\xEF", "\xBB",
                                        "\xBF"
                                        "café"}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (::write(fd, piece.data(), piece.size()) < 0) {
                break;
            }
        }
        ::close(fd);
    });
    open_document(path);
    writer.join();
    ::unlink(path.c_str());
    EXPECT_EQ(stored_lines(), std::vector<std::string>{"caf" + e_acute});
}

TEST(Utf8Loading, TitleOfAUtf8Name) {
    for (const bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "-u" : "bytes");
        fresh_session();
        reading.utf8 = utf8;
        open_document(write_document("café.txt", "x\n"));
        const std::string name = utf8 ? "/CAF" + e_acute + ".TXT " : "/CAF\xC3\xA9.TXT ";
        EXPECT_NE(row_text(0).find(name), std::string::npos) << row_text(0);
    }
}

} // namespace
