// -L on a stream that never ends: once its index and memory copy reach the
// bound (given in here, whatever the machine has), the reading stops, what
// was read is kept to its last line, the notice says so and so does the
// line on standard error; Esc then leaves.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <unistd.h>

#include "control/reading.h"
#include "control/startup.h"
#include "document/document.h"
#include "document/document_bytes.h"
#include "document/line_index.h"
#include "document/loader.h"
#include "platform/headless/headless.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "tests/support/session.h"
#include "tests/support/watching_presenter.h"

namespace {

constexpr uint64_t bound = uint64_t{4} << 20;

TEST(KeptBound, AnEndlessStreamIsReadNoFurtherThanTheBound) {
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // `yes`: lines of "y" without end, until the reader goes.
    std::thread writer([out = ends[1]] {
        std::string text;
        for (int i = 0; i < 1 << 15; ++i) {
            text += "y\n";
        }
        while (::write(out, text.data(), text.size()) > 0) {
        }
        ::close(out);
    });
    const int saved_input = ::dup(STDIN_FILENO);
    ASSERT_GE(::dup2(ends[0], STDIN_FILENO), 0);
    ::close(ends[0]);
    fresh_session();
    reading.large = true;
    session_surroundings().kept_bound = bound;
    WatchingPresenter watching;

    open_document("-");
    while (loader.arriving) {
        read_arrived();
    }
    ::dup2(saved_input, STDIN_FILENO);
    ::close(saved_input);
    writer.join();

    EXPECT_TRUE(loader.bound_reached);
    // The copy is in a temporary file, or where its file system is all but
    // full, in memory.
    const uint64_t kept = line_index_bytes() + bytes_in_memory();
    EXPECT_GT(kept, bound);
    EXPECT_LE(kept, bound + (uint64_t{5} << 20)) << "no more than a large chunk and its lines past it";
    ASSERT_EQ(watching.glimpses.size(), 1U) << "the notice";
    std::string notice;
    for (int column = 18; column < 66; ++column) {
        notice += static_cast<char>(low(watching.glimpses[0].cells[std::size_t{12} * 80 + column]));
    }
    EXPECT_EQ(notice, " Input too long to be kept in its entirety -    ");
    // Every byte read is in a line.
    EXPECT_EQ(static_cast<uint64_t>(document_lines()) * 2, loader.bytes_read);
    EXPECT_EQ(std::string(document_line(document_lines() - 1)), "y");
    EXPECT_EQ(closing_note(), "pel: only the first " + std::to_string(loader.bytes_read) +
                                  " bytes of the input were read, " + std::to_string(document_lines()) +
                                  " lines: more would not fit in memory\n");
}

} // namespace
