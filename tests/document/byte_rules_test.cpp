// The lines that the loader makes of a document's bytes, from a file (whose
// size marks the last byte) and through a FIFO (which has no size, so the
// end of input marks it): both must give the same lines.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "document/line_table.h"
#include "platform/headless/headless.h"
#include "tests/support/session.h"

using namespace std::string_literals;

namespace {

enum class Source { file, fifo };

struct ByteCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

void PrintTo(const ByteCase& c, std::ostream* out) { *out << c.name; }

std::string x(int count) { return std::string(static_cast<std::size_t>(count), 'x'); }

const std::string tab_cells = "\xff ";

const ByteCase byte_cases[] = {
    {"NoLineEnd", "abc", {"abc"}},
    {"Lf", "abc\n", {"abc"}},
    {"CrLf", "abc\r\ndef\r\n", {"abc", "def"}},
    {"LfLf", "abc\n\n", {"abc", ""}},
    {"SingleLf", "\n", {""}},
    {"Empty", "", {}},
    {"TabBecomesTwoCells", "a\tb", {"a" + tab_cells + "b"}},
    {"TabAt0", "\tb\n", {tab_cells + "b"}},
    // A TAB that reaches position 131 fills the line and ends it.
    {"TabAt129", x(129) + "\tb\n", {x(129) + tab_cells, "b"}},
    {"TabAt130", x(130) + "\tb\n", {x(130) + tab_cells, "b"}},
    {"TabAt131", x(131) + "\tb\n", {x(131) + tab_cells, "b"}},
    {"Wraps200Characters", x(200) + "\n", {x(132), x(68)}},
    {"Exactly131BeforeCrLf", x(131) + "\r\n", {x(131), ""}},
    {"Exactly132BeforeCrLf", x(132) + "\r\n", {x(132), ""}},
    {"Exactly131BeforeLf", x(131) + "\n", {x(131)}},
    {"DelAt131IsKept", x(131) + "\x7f" + "b\n", {x(131) + "\x7f", "b"}},
    {"DelElsewhereVanishes",
     "\x7f"
     "a\x7f"
     "b\x7f\n",
     {"ab"}},
    {"ControlBytesVanish", "a\0\x01\x08\x0b\x0c\x1b[1mb\n"s, {"a[1mb"}},
    {"BytesAbove127Kept", "\x80\xb0\xdb\xe1\xfe\xff\n", {"\x80\xb0\xdb\xe1\xfe\xff"}},
    {"LfThenCtrlZAtTheEnd", "abc\n\x1a", {"abc", ""}},
    {"CrLfAtTheEnd", "abc\r\n", {"abc"}},
    {"ControlByteAtTheEnd", "abc\n\x01", {"abc", ""}},
    // A line that runs across the boundary of two chunks.
    {"LineAcrossChunks", std::string(9998, '\0') + "abcd\n", {"abcd"}},
};

std::vector<std::string> stored_lines() {
    std::vector<std::string> lines;
    for (int16_t i = 0; i < line_table.line_count; ++i) {
        lines.emplace_back(line_table.lines[static_cast<std::size_t>(i)]);
    }
    return lines;
}

// The viewer opens the FIFO first; the writer comes only afterwards, so the
// loader must wait for it rather than take "no writer yet" as the end.
void open_through_fifo(const std::string& bytes) {
    const std::string path = write_document("bytes.fifo", "");
    ::unlink(path.c_str());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::atomic<bool> viewer_done{false};
    std::thread writer([&] {
        int fd = -1;
        while (fd < 0 && !viewer_done) {
            fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        if (fd < 0) {
            return;
        }
        ::fcntl(fd, F_SETFL, 0);
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
            if (n <= 0) {
                break;
            }
            at += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    open_document(path);
    viewer_done = true;
    writer.join();
    ::unlink(path.c_str());
}

class ByteRules : public testing::TestWithParam<std::tuple<ByteCase, Source>> {};

TEST_P(ByteRules, GiveTheLines) {
    const auto& [c, source] = GetParam();
    fresh_session();
    if (source == Source::file) {
        open_document(write_document("bytes.txt", c.bytes));
    } else {
        open_through_fifo(c.bytes);
    }

    EXPECT_EQ(stored_lines(), c.lines);
    EXPECT_EQ(line_table.lines_stored, line_table.line_count);
    EXPECT_EQ(headless().waits, 0) << "no notice";
}

INSTANTIATE_TEST_SUITE_P(DocumentBytes, ByteRules,
                         testing::Combine(testing::ValuesIn(byte_cases), testing::Values(Source::file, Source::fifo)),
                         [](const testing::TestParamInfo<ByteRules::ParamType>& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) == Source::file ? "_File" : "_Fifo");
                         });

} // namespace

// Each byte value at each place of a line, after shown bytes and after
// dropped ones, so that it falls in every lane of the blocks that are
// tested together, at every alignment to the chunk.
TEST(ByteRules, EachByteValueAtEachPlaceOfALine) {
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        const auto b = static_cast<char>(value);
        const bool is_shown = value >= 32 && value != 127;
        const std::string kept = value == '\t' ? tab_cells : is_shown ? std::string(1, b) : "";
        std::string bytes;
        std::vector<std::string> lines;
        for (int place = 0; place <= 128; ++place) {
            for (const char before : {'x', '\x01'}) {
                const std::string prefix(static_cast<std::size_t>(place), before);
                const std::string shown_prefix = before == 'x' ? prefix : "";
                bytes += prefix + b + std::string(70, '\x02') + "y\n";
                if (value == '\n') {
                    lines.push_back(shown_prefix);
                    lines.emplace_back("y");
                } else {
                    lines.push_back(shown_prefix + kept + "y");
                }
            }
        }
        fresh_session();
        open_document(write_document("every_value.txt", bytes));
        ASSERT_EQ(stored_lines(), lines);
    }
}
