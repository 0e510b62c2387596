// Loading as a whole on the headless machine: the progress line, the first
// page drawn while loading, the full table and exhausted memory with their
// notice, inputs without a size, files that change while they are read, and
// files of 4 GiB and more.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/display.h"
#include "control/command_loop.h"
#include "control/startup.h"
#include "document/line_table.h"
#include "document/loader.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_displays.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_memory.h"
#include "tests/support/machine_log.h"
#include "tests/support/session.h"
#include "tests/support/watching_presenter.h"

namespace {

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

std::string status_row() { return row_text(screen_rows() - 1); }

// The progress line for these counts, as it stands on an 80-column status
// row: from column 5, in 73 characters while the counts have seven digits.
std::string progress_row(const char* counts) {
    return blanks(5) + "PEL 1.0  " + program_notice + "  " + counts + blanks(2);
}

// Lines of 99 characters and a LF: 100 bytes a line.
std::string hundred_byte_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "%099d\n", i + 1);
        text += line;
    }
    return text;
}

// Before each line is stored the loader asks for its storage: the progress
// line of the chunk the line came from is on the screen then, and the lines
// before it are in the table. `look` gets the number of the line (from 1).
void watch_each_line(const std::function<void(int)>& look) {
    session_surroundings().line_storage = [look](std::size_t bytes) {
        look(line_table.line_count + 1);
        return allocate_from_heap(bytes);
    };
}

// Blanking the text area at once: draw_page's clear of rows 2 to last_row - 2.
int text_area_clears() {
    int clears = 0;
    for (const BiosCall& call : machine_log().bios_calls) {
        const Regs& r = call.regs;
        clears += call.interrupt == 0x10 && high(r.ax) == 0x06 && low(r.ax) == 0 && high(r.cx) == 2 &&
                          high(r.dx) == screen_rows() - 3
                      ? 1
                      : 0;
    }
    return clears;
}

std::string line_text(int index) { return line_table.lines[static_cast<std::size_t>(index)]; }

TEST(ProgressLine, ShowsBytesReadOfTheSizePlusOneAfterEachChunk) {
    struct Case {
        const char* name;
        int lines; // of 100 bytes
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"100 bytes", 1, {progress_row("    100 bytes of     101 read.")}},
        {"two and a half chunks",
         250,
         {progress_row("  10000 bytes of   25001 read."), progress_row("  20000 bytes of   25001 read."),
          progress_row("  25000 bytes of   25001 read.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_session();
        std::vector<std::string> rows;
        watch_each_line([&rows](int) {
            if (rows.empty() || rows.back() != status_row()) {
                rows.push_back(status_row());
            }
        });
        open_document(write_document("progress.txt", hundred_byte_lines(c.lines)));

        EXPECT_EQ(rows, c.rows);
        for (int column = 0; column < 80; ++column) {
            EXPECT_EQ(attr_at(24, column), colours.status_attr) << "column " << column;
        }
    }
}

// Each chunk's progress line stands whole on the row, whichever way text is
// written, and the cursor is behind it, although only what changed since
// the line before need be written again.
TEST(ProgressLine, IsWholeAfterEachChunkThroughVideoMemoryAndTheBios) {
    for (const Display display : {Display::vga_colour, Display::cga}) {
        SCOPED_TRACE(display == Display::cga ? "video BIOS" : "video memory");
        fresh_session();
        headless_display(display);
        std::vector<std::string> rows;
        watch_each_line([&rows](int) {
            if (rows.empty() || rows.back() != status_row()) {
                rows.push_back(status_row());
                expect_cursor(24, 78);
            }
        });
        open_document(write_document("progress.txt", hundred_byte_lines(1001)));

        ASSERT_EQ(rows.size(), 11U);
        EXPECT_EQ(screen.use_bios, display == Display::cga);
        EXPECT_EQ(rows[0], progress_row("  10000 bytes of  100101 read."));
        EXPECT_EQ(rows[9], progress_row(" 100000 bytes of  100101 read."));
        EXPECT_EQ(rows[10], progress_row(" 100100 bytes of  100101 read."));
    }
}

// On 132 columns the legend leaves columns 5 to 25 of the progress line in
// view: an empty file has written none.
TEST(ProgressLine, IsNotWrittenForAnEmptyFile) {
    fresh_session(132, 25);
    open_document(write_document("empty.txt", ""));
    EXPECT_EQ(row_text(24, 0, 26), blanks(26));

    fresh_session(132, 25);
    open_document(write_document("one.txt", "one\n"));
    EXPECT_EQ(row_text(24, 0, 26), blanks(5) + "PEL 1.0  Full-screen ");
}

// The page is drawn as soon as one line more than a page is stored, and
// only once: a shorter document gets it after loading.
TEST(FirstPage, IsDrawnWhenOneLineMoreThanAPageIsStored) {
    struct Case {
        const char* name;
        int columns, rows, lines;
        int drawn_at; // the line whose storing drew the page; 0 after loading
    };
    const Case cases[] = {
        {"22 lines on 25 rows", 80, 25, 22, 22},  {"30 lines on 25 rows", 80, 25, 30, 22},
        {"21 lines on 25 rows", 80, 25, 21, 0},   {"10 lines on 25 rows", 80, 25, 10, 0},
        {"60 lines on 50 rows", 132, 50, 60, 47}, {"a page of one line on 4 rows", 80, 4, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_session(c.columns, c.rows);
        int drawn_at = 0;
        std::string range_when_drawn;
        std::string label_when_drawn;
        watch_each_line([&](int line) {
            if (drawn_at == 0 && loader.first_page_shown) {
                drawn_at = line - 1;
                range_when_drawn = row_text(0, c.columns - 23, 14);
                label_when_drawn = row_text(0, c.columns - 29, 6);
            }
        });
        open_document(write_document("first_page.txt", numbered_lines(c.lines)));

        if (drawn_at == 0 && loader.first_page_shown) {
            drawn_at = line_table.line_count; // no line came after the one that drew it
        }
        EXPECT_EQ(drawn_at, c.drawn_at);
        EXPECT_EQ(text_area_clears(), 1) << "the page is drawn once";
        if (c.drawn_at != 0 && c.lines > c.drawn_at && c.rows > 4) {
            char range[32];
            std::snprintf(range, sizeof range, "%5d to %5d", 1, c.rows - 4);
            EXPECT_EQ(range_when_drawn, range);
            EXPECT_EQ(label_when_drawn, blanks(6)) << "\"Lines \" comes after loading";
        }
        const int shown = std::min(c.lines, c.rows - 4);
        for (int row = 2; row <= c.rows - 3; ++row) {
            const std::string expected = row - 1 <= shown ? "line " + std::to_string(row - 1) : "";
            EXPECT_EQ(row_text(row, 0, 10), expected + blanks(10 - static_cast<int>(expected.size()))) << row;
        }
    }
}

// The notice as it stands while it waits: its box and its two texts.
void expect_notice(const Glimpse& glimpse) {
    const auto cell = [&glimpse](int row, int column) {
        return glimpse.cells[static_cast<std::size_t>(row) * 80 + static_cast<std::size_t>(column)];
    };
    const auto text = [&cell](int row, int column, std::size_t length) {
        std::string s;
        for (std::size_t i = 0; i < length; ++i) {
            s += static_cast<char>(low(cell(row, column + static_cast<int>(i))));
        }
        return s;
    };
    const std::string first = " File too big to be displayed in its entirety - ";
    const std::string second = "         press any key to continue              ";
    EXPECT_EQ(text(12, 18, first.size()), first);
    EXPECT_EQ(text(13, 18, second.size()), second);
    EXPECT_EQ(high(cell(12, 18)), colours.box_title_attr);
    EXPECT_EQ(high(cell(6, 10)), colours.box_attr);
    EXPECT_EQ(high(cell(20, 70)), colours.box_attr);
    EXPECT_EQ(text(9, 11, 59), blanks(59)) << "the box is cleared";
}

// What stays once the notice has gone: the lines stored before, a screen
// without the box, and the number of lines as the total.
void expect_stopped_with(int lines) {
    EXPECT_TRUE(loader.load_stopped);
    EXPECT_EQ(line_table.line_count, lines);
    EXPECT_EQ(line_table.lines_stored, lines);
    char total[32];
    std::snprintf(total, sizeof total, " of %5d", lines);
    EXPECT_EQ(row_text(0, 71, 9), total);
    EXPECT_EQ(row_text(12, 0, 10), lines >= 11 ? "line 11   " : blanks(10));
    EXPECT_EQ(row_text(12, 18, 20), blanks(20)) << "the notice has gone";
}

TEST(FullTable, SixteenThousandLinesLoadWithoutTheNotice) {
    fresh_session();
    open_document(write_document("full.txt", numbered_lines(max_lines)));
    EXPECT_EQ(headless().waits, 0);
    EXPECT_FALSE(loader.load_stopped);
    EXPECT_EQ(line_table.line_count, max_lines);
    EXPECT_EQ(line_table.lines_stored, max_lines);
    EXPECT_EQ(line_text(max_lines - 1), "line 16000");
    EXPECT_EQ(row_text(0, 71, 9), " of 16000");
}

TEST(FullTable, TheLineAfterTheLastRaisesTheNoticeAndTheTableStaysViewable) {
    fresh_session();
    WatchingPresenter watching;
    open_document(write_document("too_big.txt", numbered_lines(max_lines + 1)));

    ASSERT_EQ(watching.glimpses.size(), 1U);
    expect_notice(watching.glimpses[0]);
    expect_stopped_with(max_lines);
    EXPECT_EQ(line_text(max_lines - 1), "line 16000");

    type_scan_codes({scan_code::end});
    command_loop();
    EXPECT_EQ(row_text(0, 57, 14), "15980 to 16000");
    EXPECT_EQ(row_text(22, 0, 10), "line 16000");
}

TEST(FullTable, AKeyTypedBeforeLoadingClosesTheNoticeAtOnce) {
    fresh_session();
    type_scan_codes({scan_code::f1});
    open_document(write_document("too_big.txt", numbered_lines(max_lines + 1)));
    EXPECT_EQ(headless().waits, 0);
    EXPECT_TRUE(pc.type_ahead.empty()) << "the notice took the key";
    expect_stopped_with(max_lines);
}

TEST(ExhaustedMemory, RaisesTheSameNoticeAndKeepsTheLinesBefore) {
    for (const int stored : {0, 30}) {
        SCOPED_TRACE(stored);
        fresh_session();
        WatchingPresenter watching;
        session_surroundings().line_storage = [stored](std::size_t bytes) {
            return line_table.line_count < stored ? allocate_from_heap(bytes) : nullptr;
        };
        open_document(write_document("memory.txt", numbered_lines(100)));

        ASSERT_EQ(watching.glimpses.size(), 1U);
        expect_notice(watching.glimpses[0]);
        expect_stopped_with(stored);
        for (int i = 0; i < stored; ++i) {
            EXPECT_EQ(line_text(i), "line " + std::to_string(i + 1));
        }
    }
}

// Without a size the end of input ends the data: a file of the kernel that
// says it has 0 bytes (this thread's name, set here so that its bytes are
// known), a pipe, a read that fails, and a device that never ends, which is
// too big once it has given more than 1 GiB.
TEST(UnknownSize, TheEndOfInputEndsTheData) {
    std::array<char, 16> own_name{};
    ASSERT_EQ(::pthread_getname_np(::pthread_self(), own_name.data(), own_name.size()), 0);
    ASSERT_EQ(::pthread_setname_np(::pthread_self(), "a kernel file"), 0);
    struct stat kernel_file {};
    ASSERT_EQ(::stat("/proc/thread-self/comm", &kernel_file), 0);
    EXPECT_TRUE(S_ISREG(kernel_file.st_mode));
    EXPECT_EQ(kernel_file.st_size, 0);
    fresh_session();
    open_document("/proc/thread-self/comm");
    ::pthread_setname_np(::pthread_self(), own_name.data());
    ASSERT_EQ(line_table.line_count, 1);
    EXPECT_EQ(line_text(0), "a kernel file");

    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(::pipe(pipe_ends.data()), 0);
    const std::string piped = "first line\nsecond line\nno newline at the end";
    ASSERT_EQ(::write(pipe_ends[1], piped.data(), piped.size()), static_cast<ssize_t>(piped.size()));
    ::close(pipe_ends[1]);
    fresh_session();
    open_document("/proc/self/fd/" + std::to_string(pipe_ends[0]));
    ::close(pipe_ends[0]);
    ASSERT_EQ(line_table.line_count, 3);
    EXPECT_EQ(line_text(0), "first line");
    EXPECT_EQ(line_text(1), "second line");
    EXPECT_EQ(line_text(2), "no newline at the end");

    fresh_session();
    open_document("/proc/self/mem"); // the first read fails: nothing is mapped at address 0
    EXPECT_EQ(line_table.line_count, 0);
    EXPECT_EQ(headless().waits, 0);
}

// The line it was in the middle of is kept, as the same bytes in a file
// make one line; the note on the way out tells how much was shown, and
// promises nothing of -L, which such an input may outlast too.
TEST(UnknownSize, ADeviceThatNeverEndsIsTooBigAfterOneGibibyte) {
    fresh_session();
    open_document("/dev/zero");
    EXPECT_EQ(headless().waits, 1);
    EXPECT_TRUE(loader.load_stopped);
    ASSERT_EQ(line_table.line_count, 1);
    EXPECT_EQ(line_text(0), "");
    EXPECT_GT(loader.bytes_taken, unknown_size_limit);
    EXPECT_LE(loader.bytes_taken, unknown_size_limit + chunk_size);
    EXPECT_EQ(closing_note(), "pel: the input did not end within 1 GiB; only its first " +
                                  std::to_string(loader.bytes_taken) + " bytes were shown, 1 line\n");
}

// The size is taken once, at the start. A file that grows adds nothing past
// it, whether the new bytes come in the last chunk or after it; one that
// shrinks ends where its bytes end, and its last byte still completes its
// line.
TEST(ChangingFile, LoadsTheBytesUpToItsSizeOrItsNewEnd) {
    const auto grow = [](const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "more\nand more\n", 14), 14);
        ::close(fd);
    };
    const auto shrink = [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 15050), 0); };
    struct Case {
        const char* name;
        int changed_at_line;
        std::function<void(const std::string&)> change;
        int lines;
        std::string last_line;
    };
    const Case cases[] = {
        {"grows before its last chunk", 1, grow, 250, hundred_byte_lines(250).substr(std::size_t{249} * 100, 99)},
        {"grows after its last chunk", 249, grow, 250, hundred_byte_lines(250).substr(std::size_t{249} * 100, 99)},
        {"shrinks into a line", 1, shrink, 151, hundred_byte_lines(151).substr(std::size_t{150} * 100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_session();
        const std::string path = write_document("changing.txt", hundred_byte_lines(250));
        watch_each_line([&c, &path](int line) {
            if (line == c.changed_at_line) {
                c.change(path);
            }
        });
        open_document(path);

        EXPECT_EQ(line_table.line_count, c.lines);
        EXPECT_EQ(line_text(line_table.line_count - 1), c.last_line);
    }
}

// A count of 32 bits would put the end of data at 20 bytes here. The file
// is sparse, and in memory where the machine has /dev/shm, so that reading
// its 4 GiB of NULs is quick (in the temporary folder, where it goes
// otherwise, it takes some seconds). Its counts have ten digits, so the
// progress line is cut at the end of its row.
TEST(LargeFile, OfMoreThanFourGibibytesLoadsToItsEnd) {
    const std::filesystem::path shared_memory = "/dev/shm";
    const std::filesystem::path folder =
        std::filesystem::is_directory(shared_memory) && ::access(shared_memory.c_str(), W_OK) == 0
            ? shared_memory
            : std::filesystem::temp_directory_path();
    const std::string path = (folder / ("pel_large_" + std::to_string(::getpid()))).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const off_t tail = (off_t{1} << 32) + 10;
    ASSERT_EQ(::pwrite(fd, "first\n", 6, 0), 6);
    ASSERT_EQ(::pwrite(fd, "last line\n", 10, tail), 10);
    ::close(fd);

    fresh_session();
    std::string last_progress;
    watch_each_line([&last_progress](int) { last_progress = status_row(); });
    open_document(path);
    ::unlink(path.c_str());

    const std::string progress = std::string("PEL 1.0  ") + program_notice + "  4294967316 bytes of 4294967317 read.";
    EXPECT_EQ(last_progress, blanks(5) + progress.substr(0, 75));
    ASSERT_EQ(line_table.line_count, 2);
    EXPECT_EQ(line_text(0), "first");
    EXPECT_EQ(line_text(1), "last line");
    EXPECT_EQ(loader.bytes_taken, uint64_t{1} << 32 | 20);
}

} // namespace
