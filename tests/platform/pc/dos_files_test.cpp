// The document's file services where the document is not a plain file that
// stays put: a FIFO that keeps the loader waiting, with no writer at all or
// with one that stalls, a file removed while it is read, and a terminal.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "document/line_table.h"
#include "document/loader.h"
#include "platform/headless/headless.h"
#include "platform/pc/dos_files.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "tests/support/session.h"

namespace {

// The headless presenter, with something to do each time the program says
// that it is busy (before each read, and while a read waits).
class BusyPresenter : public HeadlessPresenter {
  public:
    explicit BusyPresenter(std::function<void()> each) : each_(std::move(each)) { set_presenter(*this); }
    ~BusyPresenter() override { set_presenter(headless()); }
    BusyPresenter(const BusyPresenter&) = delete;
    BusyPresenter& operator=(const BusyPresenter&) = delete;
    void busy() override {
        HeadlessPresenter::busy();
        each_();
    }

  private:
    std::function<void()> each_;
};

std::string fifo_path() {
    std::string path = write_document("waiting.fifo", "");
    ::unlink(path.c_str());
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
}

// Should the loader not give up, the writer's end is closed after a while,
// which ends the input: the test then fails instead of hanging.
class Rescue {
  public:
    explicit Rescue(std::function<void()> end_input)
        : thread_([this, end_input = std::move(end_input)] {
              for (int tenth = 0; tenth < 100 && !done_; ++tenth) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
              if (!done_) {
                  rescued = true;
                  end_input();
              }
          }) {}
    ~Rescue() {
        done_ = true;
        thread_.join();
    }
    Rescue(const Rescue&) = delete;
    Rescue& operator=(const Rescue&) = delete;
    std::atomic<bool> rescued{false};

  private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

std::vector<uint16_t> typed_keys() { return {pc.type_ahead.begin(), pc.type_ahead.end()}; }

// No writer ever opens the FIFO. The user sees the screen (the program
// keeps saying it is busy) and types Esc: loading ends with the empty
// document, and the Esc is still there for the command loop to leave by.
TEST(WaitingInput, EscEndsTheWaitForAWriterThatNeverComes) {
    fresh_session();
    const std::string path = fifo_path();
    BusyPresenter typing([] {
        if (pc.type_ahead.empty()) {
            pc.type_ahead.push_back(pc_key::escape);
        }
    });
    Rescue rescue([&path] { ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)); });
    open_document(path);

    EXPECT_FALSE(rescue.rescued);
    EXPECT_EQ(line_table.line_count, 0);
    EXPECT_EQ(typed_keys(), std::vector<uint16_t>{pc_key::escape});
    ::unlink(path.c_str());
}

// The writer sends two lines and stalls. Keys typed meanwhile wait in
// order; only an Esc among them ends the wait, and the lines that came stay.
TEST(WaitingInput, LinesBeforeAStallStayAndKeysTypedMeanwhileWait) {
    fresh_session();
    const std::string path = fifo_path();
    std::atomic<bool> finished{false};
    std::thread writer([&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_EQ(::write(fd, "one\ntwo\n", 8), 8);
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::close(fd);
    });
    int busy_while_stalled = 0;
    BusyPresenter typing([&busy_while_stalled] {
        if (line_table.line_count < 2) {
            return;
        }
        ++busy_while_stalled;
        if (busy_while_stalled == 3) {
            pc.type_ahead.push_back(pc_key::page_down);
        } else if (busy_while_stalled == 6) {
            pc.type_ahead.push_back(pc_key::escape);
        }
    });
    Rescue rescue([&finished] { finished = true; });
    open_document(path);
    finished = true;
    writer.join();

    EXPECT_FALSE(rescue.rescued);
    ASSERT_EQ(line_table.line_count, 2);
    EXPECT_STREQ(line_table.lines[1], "two");
    EXPECT_EQ(typed_keys(), (std::vector<uint16_t>{pc_key::page_down, pc_key::escape}));
    ::unlink(path.c_str());
}

// A file removed while it is read stays readable through its handle: the
// whole of it is loaded.
TEST(RemovedFile, IsReadToItsEnd) {
    fresh_session();
    const std::string path = write_document("removed.txt", numbered_lines(3000));
    BusyPresenter removing([&path] { ::unlink(path.c_str()); });
    open_document(path);

    ASSERT_EQ(line_table.line_count, 3000);
    EXPECT_STREQ(line_table.lines[2999], "line 3000");
}

// A terminal would hand the user's keys to the loader, for ever: it does
// not open, and the viewer ends with "File not found.".
TEST(Terminal, DoesNotOpenAsTheDocument) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string terminal = ::ptsname(master);

    fresh_session();
    int status = -1;
    {
        Rescue rescue([master] { ::close(master); });
        status = run_viewer(terminal);
        EXPECT_FALSE(rescue.rescued);
        if (!rescue.rescued) {
            ::close(master);
        }
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(row_text(0).substr(0, 16), "File not found. ");
    EXPECT_EQ(dos_extended_error(), "Is a terminal");
}

} // namespace
