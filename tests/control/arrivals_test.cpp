// A document still arriving: a FIFO in pieces read between commands, the
// title's total and the status row as they grow, and a followed file
// appended to, cut short, replaced under its name, rewritten and removed.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "control/arrivals.h"
#include "control/command_loop.h"
#include "control/reading.h"
#include "document/document.h"
#include "document/following.h"
#include "document/loader.h"
#include "platform/headless/headless.h"
#include "tests/support/session.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// Feeds a document in pieces through a real FIFO or a real file and checks the line count, the
// view and the status row after each piece. Nothing is read in the background: a test changes the
// input and then calls read_what_has_arrived, directly or through write_piece or look.
// FifoDocument holds the writing end open, so the input ends only when that end is closed.
// FollowedFile opens a regular file with reading.growing set and then changes it under its path.
std::string lines_from(int first, int last, const std::string& word = "line") {
    std::string text;
    for (int k = first; k <= last; ++k) {
        text += word + " " + std::to_string(k) + "\n";
    }
    return text;
}

void append(const std::string& path, const std::string& text) {
    // Mode "ab" creates the file if the name is free. The steps after a rename or an unlink rely
    // on this to put a new file under the old name.
    FILE* file = std::fopen(path.c_str(), "ab");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

std::string status_row() { return row_text(24); }

class FifoDocument : public testing::Test {
  protected:
    void SetUp() override {
        fresh_session();
        reading.large = true;
        // Called for the path it returns. The file it makes is removed again, because mkfifo fails
        // on a name that exists.
        path_ = write_document("input.fifo", "");
        ::unlink(path_.c_str());
        ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
        // Opened for reading and writing, which on Linux does not wait for a reader to turn up; a
        // write-only open would block here, before the document is started.
        writer_ = ::open(path_.c_str(), O_RDWR);
        ASSERT_GE(writer_, 0);
    }
    void TearDown() override {
        // A test that ends the input closes the writer itself and sets it to -1, so the descriptor
        // is not closed a second time here.
        if (writer_ >= 0) {
            ::close(writer_);
        }
    }
    // Writes, then reads at once on the same thread. The text has to fit in the pipe's buffer,
    // since nothing empties it until the write returns.
    void write_piece(const std::string& text) {
        ASSERT_EQ(::write(writer_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        read_what_has_arrived();
    }

    std::string path_;
    int writer_ = -1;
};

TEST_F(FifoDocument, IsReadBetweenCommandsAsItArrives) {
    start_document(path_);
    EXPECT_TRUE(loader.arriving);
    EXPECT_EQ(document_lines(), 0);
    EXPECT_EQ(document_watch().handle >= 0, true) << "the wait watches the FIFO";
    EXPECT_FALSE(document_watch().now);

    write_piece(lines_from(1, 5));
    EXPECT_EQ(document_lines(), 5);
    EXPECT_EQ(row_text(0, 51, 29), "Lines     1 to     5 of     5");
    EXPECT_EQ(row_text(6), "line 5" + std::string(74, ' ')) << "the short page takes the new lines";
    EXPECT_NE(status_row().find("35 bytes of      36 read."), std::string::npos) << status_row();

    write_piece(lines_from(6, 100));
    EXPECT_EQ(row_text(0, 51, 29), "Lines     1 to    21 of   100") << "a full page stays where it is";
    go_end();
    // top_line counts from 0 and a page holds 21 lines, so the end of 100 lines is 100 - 21 = 79.
    EXPECT_EQ(view.top_line, 79);
    EXPECT_EQ(row_text(22), "line 100" + std::string(72, ' '));

    write_piece("line 101 without an end");
    EXPECT_EQ(document_lines(), 100) << "a line without its end is not counted yet";
    ::close(writer_);
    writer_ = -1;
    read_what_has_arrived();
    EXPECT_FALSE(loader.arriving);
    EXPECT_EQ(document_lines(), 101);
    EXPECT_EQ(row_text(0, 51, 29), "Lines    80 to   100 of   101");
    EXPECT_NE(status_row().find("Esc: exit"), std::string::npos) << "the legend once the input has ended";
    EXPECT_EQ(document_watch().handle, -1);
}

TEST_F(FifoDocument, ArrivingUnderTheHelpPanelIsDrawnOnceItHasGone) {
    start_document(path_);
    write_piece(lines_from(1, 3));
    type_scan_codes({0x3B}); // F1, and the Esc the keyboard answers once the keys have run out
    command_loop();
    // Taken with the panel up. The next piece raises the total to 50, so an unchanged title row
    // shows that drawing was held back.
    const std::string title_before = row_text(0);
    write_piece(lines_from(4, 50));
    EXPECT_EQ(row_text(0), title_before) << "nothing drawn under the panel";
    type_scan_codes({0x44}); // F10
    command_loop();
    EXPECT_EQ(row_text(0, 51, 29), "Lines     1 to    21 of    50");
    EXPECT_EQ(row_text(22), "line 21" + std::string(73, ' '));
}

class FollowedFile : public testing::Test {
  protected:
    void SetUp() override {
        fresh_session();
        reading.growing = true;
        path_ = write_document("app.log", lines_from(1, 50));
        open_document(path_);
    }
    // What the name's watch has to tell, read.
    void look() { read_what_has_arrived(); }

    std::string path_;
};

TEST_F(FollowedFile, StartsAtTheEndAndFollowsIt) {
    EXPECT_TRUE(loader.arriving);
    // 50 lines less a page of 21. After five more lines the same sum gives 55 - 21 = 34.
    EXPECT_EQ(view.top_line, 29) << "the page that End gives";
    append(path_, lines_from(51, 55));
    look();
    EXPECT_EQ(document_lines(), 55);
    EXPECT_EQ(view.top_line, 34) << "the new lines scroll into view";
    EXPECT_NE(status_row().find("bytes read, following."), std::string::npos) << status_row();

    line_up();
    note_where_the_view_is(); // as the command loop does after each command
    append(path_, lines_from(56, 60));
    look();
    // One line up from 34. The page stays there although the file has grown to 60 lines, whose end
    // would be 39.
    EXPECT_EQ(view.top_line, 33) << "a move away from the end keeps the view";
    EXPECT_EQ(row_text(0, 51, 29), "Lines    34 to    54 of    60");
    go_end();
    note_where_the_view_is();
    append(path_, lines_from(61, 61));
    look();
    EXPECT_EQ(view.top_line, 40) << "End follows again";
}

TEST_F(FollowedFile, IsReadAgainWhenCutShortOrReplacedAndWaitsWhenGone) {
    // Cut and refilled before the one look, so the reader never sees the empty file, only one
    // shorter than what it has read.
    ASSERT_EQ(::truncate(path_.c_str(), 0), 0);
    append(path_, lines_from(1, 3, "new"));
    look();
    EXPECT_EQ(document_lines(), 3);
    EXPECT_EQ(std::string(document_line(0)), "new 1");

    // The old file lives on under another name, and the append creates a new one under the
    // followed name.
    ASSERT_EQ(::rename(path_.c_str(), (path_ + ".1").c_str()), 0);
    append(path_, lines_from(1, 30, "rotated"));
    look();
    EXPECT_EQ(document_lines(), 30);
    EXPECT_EQ(std::string(document_line(29)), "rotated 30");
    // The view goes to the end of the new file: 30 - 21 = 9.
    EXPECT_EQ(view.top_line, 9);

    // Rewritten from its start, no shorter than before: its last bytes
    // read are not there any more.
    ASSERT_EQ(::truncate(path_.c_str(), 0), 0);
    // The file read before held 9 * 10 + 21 * 11 = 321 bytes and this one holds 511, so by size
    // alone it would pass for one that had been written on.
    append(path_, lines_from(1, 40, "rewritten"));
    look();
    EXPECT_EQ(document_lines(), 40);
    EXPECT_EQ(std::string(document_line(0)), "rewritten 1");

    ASSERT_EQ(::unlink(path_.c_str()), 0);
    look();
    EXPECT_TRUE(followed_file_gone());
    EXPECT_EQ(document_lines(), 40) << "what was read stays";
    EXPECT_NE(status_row().find("bytes read; file gone."), std::string::npos) << status_row();
    append(path_, lines_from(1, 2, "back"));
    look();
    EXPECT_FALSE(followed_file_gone());
    // Two lines and not 42: the file that comes back replaces what was kept while the name was
    // gone.
    EXPECT_EQ(document_lines(), 2);
}

} // namespace
