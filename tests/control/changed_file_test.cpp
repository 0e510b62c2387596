// -L on a file that changes on disc while it is viewed: shortened or
// rewritten, it is counted again before the next command, which then works
// on what the file now holds, and the status row says so; written on at
// its end, or touched, it stays as it was counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "control/command_loop.h"
#include "control/reading.h"
#include "document/document.h"
#include "document/loader.h"
#include "platform/headless/headless.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "tests/support/session.h"

namespace {

constexpr char changed_note[] = "The file has changed since it was read; this is what it holds now";

// Lines "row N" of other lengths than "line N", as many bytes in all as
// `size` (the last one made up to it).
std::string other_lines(std::size_t size) {
    std::string text;
    for (int k = 1; text.size() + 40 < size; ++k) {
        text += "row " + std::to_string(k) + std::string(static_cast<std::size_t>(k % 7), '.') + "\n";
    }
    text += std::string(size - text.size() - 1, '-') + "\n";
    return text;
}

void write_in_place(const std::string& path, const std::string& content, bool truncate) {
    const int fd = ::open(path.c_str(), O_WRONLY | (truncate ? O_TRUNC : 0));
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::close(fd);
}

struct ChangeCase {
    const char* name;
    std::function<void(const std::string& path)> change; // what happens to the file while it is viewed
    std::vector<uint8_t> keys;                           // the keys then
    std::string typed;                                   // the text typed at a prompt
    std::string title_range;                             // the range and total the title row ends with
    std::string top_row;                                 // the page's first row
    bool noted;                                          // the status row notes the change
};

class ChangedFile : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedFile, IsCountedAgainWhenShortenedOrRewritten) {
    const ChangeCase& c = GetParam();
    fresh_session();
    pc.stdin_is_console = true;
    reading.large = true;
    const std::string path = write_document("changing.txt", numbered_lines(100000));
    open_document(path);
    while (loader.arriving) {
        read_arrived();
    }
    ASSERT_EQ(document_lines(), 100000);

    c.change(path);
    // The Esc that ends the loop comes once these are served, so that it
    // does not end the count again too.
    type_scan_codes(c.keys);
    type_text(c.typed);
    command_loop();

    EXPECT_EQ(row_text(0).substr(49), c.title_range);
    EXPECT_EQ(row_text(2).substr(0, c.top_row.size()), c.top_row);
    EXPECT_EQ(row_text(24).find(changed_note) != std::string::npos, c.noted) << row_text(24);
}

const std::string hundred_thousand = numbered_lines(100000);
const std::string rewritten = other_lines(hundred_thousand.size());
const auto rewritten_lines = std::count(rewritten.begin(), rewritten.end(), '\n');

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedFile,
    testing::Values(ChangeCase{"truncated",
                               // Lines 1 to 9 of seven bytes, then 90 of eight.
                               [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 9 * 7 + 90 * 8), 0); },
                               {scan_code::end},
                               "",
                               "  Lines    79 to    99 of    99",
                               "line 79",
                               true},
                    ChangeCase{"rewritten_in_place",
                               [](const std::string& path) { write_in_place(path, rewritten, false); },
                               {scan_code::f5},
                               "30\r",
                               "  Lines    30 to    50 of " + std::to_string(rewritten_lines),
                               "row 30..",
                               true},
                    ChangeCase{"grown",
                               [](const std::string& path) {
                                   const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
                                   ASSERT_EQ(::write(fd, "more\n", 5), 5);
                                   ::close(fd);
                               },
                               {scan_code::end},
                               "",
                               "Lines 99980 to 100000 of 100000",
                               "line 99980",
                               false},
                    ChangeCase{"touched",
                               [](const std::string& path) {
                                   const timespec times[2] = {{.tv_sec = 1, .tv_nsec = 0}, {.tv_sec = 1, .tv_nsec = 0}};
                                   ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
                               },
                               {scan_code::end},
                               "",
                               "Lines 99980 to 100000 of 100000",
                               "line 99980",
                               false}),
    [](const testing::TestParamInfo<ChangeCase>& param) { return std::string(param.param.name); });

} // namespace
