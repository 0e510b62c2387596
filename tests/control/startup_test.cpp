// Start-up, the screen after loading, the two refusals and the shutdown on
// the headless machine.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "control/command_loop.h"
#include "control/frame.h"
#include "control/reading.h"
#include "control/startup.h"
#include "document/document.h"
#include "document/line_table.h"
#include "document/loader.h"
#include "platform/headless/headless.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_memory.h"
#include "tests/support/session.h"
#include "viewport/view_state.h"

namespace {

// The legend is exactly 80 characters, blanks included, since the layout test compares it with 80
// cells read from the footer column on.
constexpr char legend[] = " Esc: exit   Home  End  PgUp  PgDn   Cursor arrows                      F1: Help";
constexpr uint16_t start_shape = 0x0D0E; // not the reset's, so that a restored shape shows

// Works out the title a test expects. Only a to z move, so 'm' (109) becomes 109 - 97 + 65 = 77,
// 'M'; digits, punctuation and bytes from 80h up pass through as they are, whatever the locale.
std::string upper_case(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Both numbers are padded to five places, so the field is 5 + 4 + 5 = 14 cells wide: 1 and 21 give
// "    1 to    21". A number of more than five digits would widen it and shift what follows.
std::string range_field(int first, int last) {
    char text[32];
    std::snprintf(text, sizeof text, "%5d to %5d", first, last);
    return text;
}

// Four characters of " of " and a number padded to five make 9 cells, which is why the tests look
// for this field at the last 9 columns of the title row.
std::string total_field(int total) {
    char text[32];
    std::snprintf(text, sizeof text, " of %5d", total);
    return text;
}

// The shape is set after fresh_session, because the reset gives the cursor a shape of its own and
// would overwrite this one.
void start_with_shape(int columns, int rows) {
    fresh_session(columns, rows);
    set_cursor_shape(static_cast<int16_t>(start_shape));
}

// Read from the BIOS data area, so a test sees the shape the machine holds and not a value the
// viewer remembers.
uint16_t cursor_shape() { return peek16(bda_segment, bda_cursor_shape); }

// ASSERT_EQ returns from this helper only: the first wrong cell ends the check of its row, and the
// calling test goes on with its other checks.
void expect_row_attr(int row, uint8_t attr) {
    for (int column = 0; column < screen_columns(); ++column) {
        ASSERT_EQ(attr_at(row, column), attr) << "row " << row << " column " << column;
    }
}

// A rule runs over the full screen width, whatever the number of columns, as a row of the code
// page 437 double line character CDh.
void expect_rule(int row) {
    EXPECT_EQ(row_text(row), std::string(static_cast<std::size_t>(screen_columns()), '\xCD')) << "row " << row;
    expect_row_attr(row, 4);
}

// Every cell blank in 07h, apart from `text` at (row, column) in `attr`.
void expect_only_text(int row, int column, uint8_t attr, const std::string& text) {
    // Each cell is compared whole, attribute in the high byte and character in the low one, so a
    // blank in a wrong colour fails as well. An empty `text` matches no column, and then the
    // entire screen must be blank.
    for (int r = 0; r < screen_rows(); ++r) {
        for (int c = 0; c < screen_columns(); ++c) {
            // The range is half open: the 15 characters of "File not found." at column 0 take
            // columns 0 to 14, and column 15 must already be blank.
            const bool in_text = r == row && c >= column && c < column + static_cast<int>(text.size());
            const uint16_t expected =
                in_text ? word(attr, static_cast<uint8_t>(text[static_cast<std::size_t>(c - column)])) : 0x0720;
            ASSERT_EQ(video_cell(r, c), expected) << "row " << r << " column " << c;
        }
    }
}

// The expected numbers follow from the size: last_row is rows - 1, page_height is rows - 4 (title,
// two rules and legend take the others), and footer_column centres 80 characters. For 132 by 50
// that gives 49, 46 and (132 - 80) / 2 = 26.
struct LayoutCase {
    const char* name;
    int columns, rows;
    int16_t last_row, page_height, footer_column;
};

const LayoutCase layout_cases[] = {
    {"80 by 25", 80, 25, 24, 21, 0},
    {"132 by 50", 132, 50, 49, 46, 26},
    {"80 by 24, a page of 20 lines", 80, 24, 23, 20, 0},
    {"80 by 43", 80, 43, 42, 39, 0},
};

TEST(StartUp, DrawsTheTitleRowRulesTextAreaAndLegendAtTheirPlaces) {
    for (const LayoutCase& c : layout_cases) {
        SCOPED_TRACE(c.name);
        fresh_session(c.columns, c.rows);
        // 500 lines are more than the tallest page here, 46 lines, so every text row is filled and
        // the range ends at the page height.
        const std::string path = write_document("layout.txt", numbered_lines(500));

        open_document(path);

        EXPECT_EQ(screen.last_row, c.last_row);
        EXPECT_EQ(view.page_height, c.page_height);
        EXPECT_EQ(footer_column, c.footer_column);
        // The right end of the title row holds "Lines " (6), the range (14) and the total (9), 29
        // cells together. At 80 columns the label starts at 51, the range at 57 and the total at
        // 71.
        const int label = c.columns - 29;
        EXPECT_EQ(view.lines_label_column, label);

        const std::string title = upper_case(path);
        EXPECT_EQ(row_text(0, 0, static_cast<int>(title.size())), title);
        // The gap between name and label must be blank. This needs a scratch path no longer than
        // `label`, 51 characters on the narrowest screen of the table; the subtraction has no room
        // for a longer one.
        EXPECT_EQ(row_text(0, static_cast<int>(title.size()), label - static_cast<int>(title.size())),
                  std::string(static_cast<std::size_t>(label) - title.size(), ' '));
        EXPECT_EQ(row_text(0, label, 6), "Lines ");
        EXPECT_EQ(row_text(0, label + 6, 14), range_field(1, c.page_height));
        EXPECT_EQ(row_text(0, c.columns - 9, 9), total_field(500));
        expect_row_attr(0, 4);

        expect_rule(1);
        for (int k = 0; k < c.page_height; ++k) {
            const std::string line = "line " + std::to_string(k + 1);
            EXPECT_EQ(row_text(2 + k, 0, static_cast<int>(line.size()) + 1), line + " ");
            expect_row_attr(2 + k, 2);
        }
        expect_rule(c.last_row - 1);

        EXPECT_EQ(row_text(c.last_row, c.footer_column, 80), legend);
        // What is left to the right of the legend must be blank: 132 - 26 - 80 = 26 cells at 132
        // columns. At 80 columns the count is 0 and two empty strings are compared.
        EXPECT_EQ(row_text(c.last_row, c.footer_column + 80, c.columns - c.footer_column - 80),
                  std::string(static_cast<std::size_t>(c.columns - c.footer_column - 80), ' '));
        if (c.footer_column > 0) {
            EXPECT_EQ(row_text(c.last_row, 0, 5), "     ");
        }
        expect_row_attr(c.last_row, 48);
    }
}

struct LengthCase {
    int lines;
    int16_t page_height;
    bool first_page_shown; // drawn while loading rather than after it
};

TEST(StartUp, ShortDocumentsGetAPageOfTheirOwnLength) {
    // An 80 by 25 screen has 21 text rows, so 21 and 22 lie on either side of the limit. A
    // document that just fills the page is still drawn after loading; one line more and the page
    // is drawn while loading goes on.
    const LengthCase cases[] = {{0, 0, false}, {10, 10, false}, {21, 21, false}, {22, 21, true}, {500, 21, true}};
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.lines);
        fresh_session();
        open_document(write_document("short.txt", numbered_lines(c.lines)));

        EXPECT_EQ(line_table.line_count, c.lines);
        EXPECT_EQ(view.page_height, c.page_height);
        // bottom_line counts from 0, so a full page of 21 lines ends at 20 and an empty document
        // gives -1.
        EXPECT_EQ(view.bottom_line, c.page_height - 1);
        EXPECT_EQ(loader.first_page_shown, c.first_page_shown);
        // The range ends at the page height, not at the screen's 21 rows: ten lines read "1 to
        // 10", and an empty document reads "1 to 0".
        EXPECT_EQ(row_text(0, 57, 14), range_field(1, c.page_height));
        EXPECT_EQ(row_text(0, 71, 9), total_field(c.lines));
        // Rows 2 to 22 are the whole text area, and row r shows line r - 1. Rows past the end of a
        // short document must be blank, which would reveal text left over from elsewhere.
        for (int row = 2; row <= 22; ++row) {
            const int line = row - 1;
            const std::string expected = line <= c.lines ? "line " + std::to_string(line) : "";
            EXPECT_EQ(row_text(row, 0, 8), expected + std::string(8 - expected.size(), ' ')) << "row " << row;
        }
    }
}

TEST(StartUp, TheTitleUpperCasesOnlyTheLettersAToZ) {
    fresh_session();
    const std::string path = write_document("Mixed-case_09 \x82\xE9~z.txt", "x\n");

    open_document(path);

    const std::string title = upper_case(path);
    // Checks the expected title itself first: the helper must have raised the letters and left the
    // digits, 82h, E9h and the tilde alone, or the comparison with the screen would prove little.
    ASSERT_NE(title.find("MIXED-CASE_09 \x82\xE9~Z.TXT"), std::string::npos);
    EXPECT_EQ(row_text(0, 0, static_cast<int>(title.size())), title);
    EXPECT_EQ(std::string(file_name.data()), path) << "the name itself is kept as given";
    EXPECT_EQ(std::string(title_text.data()), title);
}

struct RefusalCase {
    const char* name;
    int columns, rows;
    bool cga;
};

TEST(StartUp, RefusesAScreenOfMoreThan132ColumnsOr50Rows) {
    // Each limit is passed alone by one and both are tried with the other at its greatest allowed
    // value. 300 columns is there because its low byte is 44, which would pass the check if the
    // width were cut to 8 bits.
    const RefusalCase cases[] = {
        {"133 columns", 133, 25, false},
        {"51 rows", 80, 51, false},
        {"133 by 50", 133, 50, false},
        {"132 by 51", 132, 51, false},
        {"300 columns, beyond a byte", 300, 25, false},
        {"51 rows on a cga", 80, 51, true},
    };
    const std::string path = write_document("refused.txt", numbered_lines(5));
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        start_with_shape(c.columns, c.rows);
        // Set after fresh_session, which prepares the machine anew; the refusal has to work
        // without the EGA services too.
        pc.ega_services = !c.cga;

        // This refusal ends with status 0, unlike a name that opens no file, which ends with 1.
        EXPECT_EQ(run_viewer(path), 0);

        expect_only_text(10, 10, 4, "Cannot have more than 132 columns or 50 lines");
        EXPECT_EQ(cursor_shape(), start_shape) << "the cursor was never hidden";
        EXPECT_EQ(line_table.line_count, 0) << "nothing was loaded";
    }
}

TEST(StartUp, AcceptsScreensUpTo132By50) {
    // Both limits are reached together and then one at a time, so that a comparison that shuts out
    // the limit itself fails here.
    const struct { int columns, rows; } sizes[] = {{132, 50}, {80, 50}, {132, 25}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.columns << "x" << s.rows);
        fresh_session(s.columns, s.rows);
        open_document(write_document("accepted.txt", numbered_lines(5)));
        EXPECT_EQ(line_table.line_count, 5);
        EXPECT_EQ(row_text(0, s.columns - 9, 9), total_field(5));
    }
}

// Finds the folder by writing an empty here.txt into it and taking the parent of the path, so each
// call leaves that file there and the folder exists afterwards.
std::filesystem::path scratch_folder() { return std::filesystem::path(write_document("here.txt", "")).parent_path(); }

struct NotFoundCase {
    const char* name;
    std::string name_or_keys; // the argument, or what is typed at the prompt (Enter as '\r')
    bool argument;
    std::string note; // what pel writes on standard error as it ends
};

// Then standard error names the file and why, and the status is 1. No
// byte of a name reaches the terminal as a control sequence.
TEST(StartUp, EndsWithFileNotFoundWhenTheNameOpensNoFile) {
    const std::string missing = (scratch_folder() / "no-such-file.txt").string();
    // A single name of 5000 characters is far above the 255 bytes Linux file systems commonly
    // allow, so opening it fails with "File name too long".
    const std::string too_long = (scratch_folder() / std::string(5000, 'n')).string();
    const std::string typed_missing = (scratch_folder() / "typed-but-missing").string();
    // Control bytes in a name are expected as \x and two hex digits in the note. The 5000
    // characters give different errors by the way they arrive: as an argument the name is passed
    // whole and is too long, while the prompt keeps 127 characters, a length the system accepts,
    // so the file is merely missing.
    const NotFoundCase cases[] = {
        {"a missing file", missing, true, "pel: " + missing + ": No such file or directory\n"},
        {"a directory", scratch_folder().string(), true, "pel: " + scratch_folder().string() + ": Is a directory\n"},
        {"a name too long for the system", too_long, true, "pel: " + too_long + ": File name too long\n"},
        {"a name with control bytes", "bad\x1b]0;x\x07\x9b" + std::string("name"), true,
         "pel: bad\\x1B]0;x\\x07\\x9Bname: No such file or directory\n"},
        {"an empty name", "", true, "pel: no file name was given\n"},
        {"an empty line at the prompt", "\r", false, "pel: no file name was given\n"},
        {"a missing file typed at the prompt", typed_missing + "\r", false,
         "pel: " + typed_missing + ": No such file or directory\n"},
        {"a name too long typed at the prompt", std::string(5000, 'n') + "\r", false,
         "pel: " + std::string(127, 'n') + ": No such file or directory\n"},
        {"end of input typed at the prompt", "", false, "pel: no file name was given\n"},
    };
    for (const NotFoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        start_with_shape(80, 25);
        // Without a name, standard input that is not the console would be taken as the document,
        // and the prompt cases would never reach the prompt.
        pc.stdin_is_console = true;
        if (!c.argument) {
            type_text(c.name_or_keys);
        }

        // A null pointer means no argument and leads to the prompt; the case with an empty name
        // passes "" instead, which is refused without asking.
        EXPECT_EQ(view_document(c.argument ? c.name_or_keys.c_str() : nullptr, session_surroundings()), 1);

        // Checks the full screen, so nothing of the prompt or of the typed name may remain beside
        // the message.
        expect_only_text(0, 0, 2, "File not found.");
        expect_cursor(2, 0);
        EXPECT_EQ(cursor_shape(), start_shape);
        EXPECT_EQ(closing_note(), c.note);
    }
}

// Types the name at the prompt one key per wait, and keeps what row 1 and
// the cursor shape were just before Enter.
class PromptTypist : public HeadlessPresenter {
  public:
    explicit PromptTypist(std::string keys) : keys_(std::move(keys)) {}
    // Called each time the viewer waits for a key of the line, and hands over one key per call. By
    // the next call the key before has been echoed, so the screen can be examined between
    // keystrokes.
    void wait_for_line_key() override {
        // With all keys given out the base class takes over, so a wait after Enter behaves as on
        // the plain headless machine.
        if (next_ == keys_.size()) {
            HeadlessPresenter::wait_for_line_key();
            return;
        }
        // The last moment to look: once Enter is delivered the document is loaded and drawn over
        // the prompt in row 1.
        if (keys_[next_] == '\r') {
            row_before_enter = row_text(1);
            shape_while_typing = peek16(bda_segment, bda_cursor_shape);
        }
        type_text(std::string(1, keys_[next_++]));
    }
    std::string row_before_enter;
    uint16_t shape_while_typing = 0;

  private:
    std::string keys_;
    std::size_t next_ = 0;
};

TEST(StartUp, AsksForTheNameWithoutAnArgumentAndEchoesItAfterThePrompt) {
    const std::string path = write_document("typed.txt", numbered_lines(3));
    fresh_session();
    pc.stdin_is_console = true;
    PromptTypist typist(path + "\r");
    // Comes after fresh_session, and the headless presenter is put back below before `typist`, a
    // local of this test, goes out of scope.
    set_presenter(typist);

    EXPECT_EQ(run_viewer(""), 0);
    set_presenter(headless());

    const std::string prompt = "Enter file name (with path if necessary) ";
    // The prompt starts in column 1, hence the offset. Its 41 characters fill columns 1 to 41, so
    // the scratch path must fit in the 38 cells left of an 80 column row.
    EXPECT_EQ(typist.row_before_enter.substr(1, prompt.size() + path.size()), prompt + path);
    EXPECT_EQ(typist.shape_while_typing, 0x2000) << "the cursor stays hidden while the name is typed";
    EXPECT_EQ(line_table.line_count, 3);
}

// The document "-" is standard input, here a file put in its place for the
// test; the title names it, and the prompts read the console from then on.
// Without a name, standard input that is not the console is the document
// too: its first line is no name to ask for. A name "-" typed at the prompt
// is a file's.
TEST(StartUp, ADashOrNoNameIsRedirectedStandardInputUnderItsOwnTitle) {
    const std::string path = write_document("piped.txt", numbered_lines(5));
    for (const char* argument : {"-", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(argument == nullptr ? "no name" : argument);
        // The test runner's own standard input is kept in a second descriptor, so that it can be
        // put back once the document has been read.
        const int saved_input = ::dup(STDIN_FILENO);
        const int document = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(::dup2(document, STDIN_FILENO), 0);
        ::close(document);
        fresh_session();
        pc.stdin_is_console = false;
        // The console side is given a line holding a valid path. If the viewer asked for a name,
        // it could open the same document under that path, and the title check below would tell.
        headless().redirected_input = path + "\n";

        // The result is only stored here. Standard input is restored before the assertion, since
        // ASSERT_TRUE returns at once and would leave it redirected for later tests.
        const bool opened = start_viewer(argument, session_surroundings());
        ::dup2(saved_input, STDIN_FILENO);
        ::close(saved_input);

        ASSERT_TRUE(opened);
        EXPECT_EQ(line_table.line_count, 5);
        EXPECT_EQ(row_text(0, 0, 17), "(STANDARD INPUT) ");
        // It was set to false above, so true shows that the start-up itself has turned the prompts
        // to the console.
        EXPECT_TRUE(pc.stdin_is_console);
    }
}

// A read error ends the document where it struck: what was read is shown,
// and on the way out standard error names the document, the error and the
// bytes read, and the status is 1. A socket whose other end went away with
// bytes of its own left unread gives the error after the bytes it holds.
TEST(StartUp, AReadErrorEndsTheDocumentAndIsNamedOnTheWayOut) {
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "-L" : "default");
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        const std::string sent = numbered_lines(3);
        ASSERT_EQ(::write(ends[0], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        // This byte travels the other way and is never read by ends[0]. Closing ends[0] with it
        // pending is what makes Linux report a reset to the reader, after the three lines already
        // queued; without it the reader would see a plain end of file. Both writes must therefore
        // come before the close.
        ASSERT_EQ(::write(ends[1], "x", 1), 1);
        ::close(ends[0]);
        const int saved_input = ::dup(STDIN_FILENO);
        ASSERT_GE(::dup2(ends[1], STDIN_FILENO), 0);
        ::close(ends[1]);
        fresh_session();
        // Set after the fresh session, and run both ways because the error must be handled alike
        // with and without -L.
        reading.large = large;

        const int status = view_document("-", session_surroundings());
        ::dup2(saved_input, STDIN_FILENO);
        ::close(saved_input);

        EXPECT_EQ(status, 1);
        EXPECT_EQ(document_lines(), 3);
        EXPECT_EQ(closing_note(), "pel: standard input: Connection reset by peer after reading " +
                                      std::to_string(sent.size()) + " bytes\n");
    }
}

// The open descriptor that `is_it` picks, or -1.
template <typename Pick> int open_descriptor(Pick is_it) {
    // Tries the descriptor numbers in rising order; fstat fails on those not open, which skips
    // them. The lowest match wins, so `is_it` must be narrow enough to fit only the descriptor
    // wanted.
    for (int fd = 0; fd < 1024; ++fd) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && is_it(st)) {
            return fd;
        }
    }
    return -1;
}

// Under -L the lines off the first page are read back once the document is
// loaded: from the file, or from the copy a stream was kept in. When that
// handle's reads fail, the lines show
// what could be read, nothing else, and the first failure is named on the
// way out, once, as a read error that ends the loading is, with status 1.
TEST(StartUp, AReadErrorWhileLinesAreReadBackIsNamedOnTheWayOut) {
    const std::string content = numbered_lines(2000);
    const std::string path = write_document("read_back.txt", content);
    const std::string folder = scratch_folder().string();
    struct stat document_stat {};
    ASSERT_EQ(::stat(path.c_str(), &document_stat), 0);
    const char* const saved_temporary = std::getenv("TMPDIR");
    // Copied at once, because setenv below may make the pointer from getenv stale. Afterwards the
    // pointer is only compared with null.
    const std::string kept_temporary = saved_temporary == nullptr ? "" : saved_temporary;
    ::setenv("TMPDIR", folder.c_str(), 1);
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "standard input, kept in a temporary file" : "a file");
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        // Nobody reads yet, so the socket's buffer has to take the whole document in this one
        // write. Nothing is left unread at ends[0], so closing it gives a normal end of file, not
        // a reset.
        ASSERT_EQ(::write(ends[0], content.data(), content.size()), static_cast<ssize_t>(content.size()));
        ::close(ends[0]);
        const int saved_input = ::dup(STDIN_FILENO);
        ASSERT_GE(::dup2(ends[1], STDIN_FILENO), 0);
        ::close(ends[1]);
        fresh_session();
        reading.large = true;

        open_document(stream ? "-" : path);
        // The copy of a stream is recognised as a regular file without any name left (link count
        // 0), the document as the same device and inode as its path.
        const int read_back = open_descriptor([&](const struct stat& st) {
            return stream ? S_ISREG(st.st_mode) && st.st_nlink == 0
                          : st.st_dev == document_stat.st_dev && st.st_ino == document_stat.st_ino;
        });
        ASSERT_GE(read_back, 0);
        ASSERT_EQ(document_lines(), 2000) << "the document is read whole before its reads fail";
        EXPECT_EQ(row_text(2, 0, 7), "line 1 ");
        // The file is swapped for itself opened for writing only, so that
        // it looks unchanged; the copy, which no name leads to, for a folder.
        const int failing = stream ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY) : ::open(path.c_str(), O_WRONLY);
        // dup2 keeps the descriptor number and changes what lies behind it, so the viewer goes on
        // using its handle unaware, and each read through it now fails.
        ASSERT_GE(::dup2(failing, read_back), 0);
        ::close(failing);
        type_scan_codes({scan_code::end, scan_code::page_up, scan_code::home});
        command_loop();
        // A second trip through the lines meets the failure again; the note compared below must
        // still name it only once.
        type_scan_codes({scan_code::end});
        command_loop();
        // All 21 text rows must be blank: neither old text nor stray bytes may stand in for lines
        // that could not be read.
        for (int row = 2; row <= 22; ++row) {
            EXPECT_EQ(row_text(row), std::string(80, ' ')) << "row " << row;
        }
        shut_down();
        ::dup2(saved_input, STDIN_FILENO);
        ::close(saved_input);

        EXPECT_EQ(exit_status(), 1);
        EXPECT_EQ(document_lines(), 2000);
        // Reading a folder gives EISDIR, and reading a descriptor opened for writing only gives
        // EBADF. The count is the full size, because loading had finished before the swap.
        EXPECT_EQ(closing_note(), std::string("pel: ") + (stream ? "standard input" : path) + ": " +
                                      std::strerror(stream ? EISDIR : EBADF) + " after reading " +
                                      std::to_string(content.size()) + " bytes\n");
    }
    // A variable that was not set is removed again rather than left empty, so later tests find the
    // environment as it was.
    if (saved_temporary == nullptr) {
        ::unsetenv("TMPDIR");
    } else {
        ::setenv("TMPDIR", kept_temporary.c_str(), 1);
    }
}

TEST(StartUp, ADashTypedAtThePromptIsAFileName) {
    const std::filesystem::path folder = scratch_folder() / "dash";
    // The folder must exist before write_document puts a file named "-" in it; with the current
    // directory moved there, the bare name typed at the prompt leads to that file.
    std::filesystem::create_directories(folder);
    write_document("dash/-", numbered_lines(2));
    const std::filesystem::path saved_folder = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    fresh_session();
    pc.stdin_is_console = true;
    type_text("-\r");

    const bool opened = start_viewer(nullptr, session_surroundings());
    std::filesystem::current_path(saved_folder);

    ASSERT_TRUE(opened);
    EXPECT_EQ(line_table.line_count, 2);
    EXPECT_EQ(row_text(0, 0, 2), "- ");
}

// A path of `length` characters in nested folders, each name short enough
// for the system, to a document of seven lines.
std::string path_of_length(std::size_t length) {
    std::filesystem::path folder = scratch_folder() / "long";
    std::string path = folder.string();
    // Each round adds a slash and 100 letters, 101 characters, until at most 101 are missing. From
    // a folder of 40 to a length of 300: 40, 141, 242, then 58 are missing and the loop stops.
    // `length` must exceed the starting folder's by at least 2, as the subtraction is unsigned.
    while (length - path.size() > 101) {
        folder /= std::string(100, 'd');
        path = folder.string();
    }
    // One of the missing characters is the slash before the file name: with 58 missing the name
    // has 57 letters, and 242 + 1 + 57 = 300.
    const std::string file = std::string(length - path.size() - 1, 'f');
    std::filesystem::create_directories(folder);
    std::string full = (folder / file).string();
    std::FILE* out = std::fopen(full.c_str(), "wb");
    std::fputs(numbered_lines(7).c_str(), out);
    std::fclose(out);
    return full;
}

TEST(StartUp, ANameLongerThan63CharactersOpensWholeAndShowsItsFirst63) {
    // 64 is the first length past the limit of the title, 120 can still be typed, and 300 is too
    // long for the prompt.
    for (const std::size_t length : {std::size_t{64}, std::size_t{120}, std::size_t{300}}) {
        // The console takes at most 127 characters into a typed line.
        for (const bool typed : {false, length <= 127}) {
            SCOPED_TRACE(testing::Message() << length << (typed ? " typed" : " as the argument"));
            const std::string path = path_of_length(length);
            ASSERT_EQ(path.size(), length);
            // At 132 columns the label starts at 103, leaving room for all 63 characters and 40
            // blanks after them. At 80 columns it would start at 51 and cover the end of the name.
            fresh_session(132, 50);
            pc.stdin_is_console = true;
            type_text(path + "\r");
            ASSERT_TRUE(start_viewer(typed ? nullptr : path.c_str(), session_surroundings()));

            EXPECT_EQ(line_table.line_count, 7);
            EXPECT_EQ(row_text(0, 0, 63), upper_case(path.substr(0, 63)));
            EXPECT_EQ(row_text(0, 63, 132 - 29 - 63), std::string(132 - 29 - 63, ' '));
        }
    }
}

TEST(StartUp, TheTitleNamesACodePageOtherThan437AfterTheName) {
    struct Case {
        int16_t code_page;
        int columns;
        std::size_t name_length;
        const char* tag;
    };
    // At 80 columns the tag must end by column 49, leaving one blank before the label at 51. A
    // name of 44 with its 6 character tag fills those 50 cells exactly, 45 is the first that must
    // be shortened, and 63 is the longest name shown. Code page 437 gets no tag.
    const Case cases[] = {
        {866, 80, 30, " CP866"},  {850, 80, 44, " CP850"}, {852, 80, 45, " CP852"}, {866, 80, 63, " CP866"},
        {737, 132, 63, " CP737"}, {437, 80, 30, ""},       {437, 80, 63, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.code_page << ", " << c.columns << " columns, a name of "
                                        << c.name_length);
        const std::string path = path_of_length(c.name_length);
        fresh_session(c.columns, 25);
        reading.code_page = c.code_page;

        open_document(path);

        EXPECT_EQ(pc.code_page->number, c.code_page) << "the screen shows the document in the code page";
        const int label = c.columns - 29;
        const std::string name = upper_case(path.substr(0, 63));
        std::string title = name + c.tag;
        if (std::string(c.tag).empty()) {
            title = name.substr(0, static_cast<std::size_t>(label)); // the label covers the rest
        } else if (title.size() > static_cast<std::size_t>(label - 1)) {
            // The name gives way, not the tag. For 45 characters: 50 - 51 + 45 = 44 are kept, and
            // with the tag 50 cells are used. The first step passes below zero in unsigned
            // arithmetic, and adding the name's length brings it back.
            title = name.substr(0, static_cast<std::size_t>(label - 1) - title.size() + name.size()) + c.tag;
        }
        EXPECT_EQ(row_text(0, 0, label), title + std::string(static_cast<std::size_t>(label) - title.size(), ' '));
        EXPECT_EQ(row_text(0, label, 6), "Lines ");
    }
}

TEST(Shutdown, EscLeavesABlankScreenWithTheCursorHomeAndItsShapeBack) {
    const struct {
        const char* name;
        std::vector<uint8_t> keys;
    } cases[] = {
        {"Esc at once", {}},
        {"after moving", {scan_code::page_down, scan_code::down, scan_code::right}},
        {"with the help panel shown", {scan_code::f1}},
    };
    const std::string path = write_document("leave.txt", numbered_lines(100));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_with_shape(80, 25);
        type_scan_codes(c.keys);
        // The key after Esc is a probe: it must still be waiting at the end, which the count of 1
        // in the type-ahead shows.
        type_scan_codes({scan_code::escape, scan_code::page_down});

        EXPECT_EQ(run_viewer(path), 0);

        expect_only_text(0, 0, 0x07, "");
        expect_cursor(0, 0);
        EXPECT_EQ(cursor_shape(), start_shape);
        EXPECT_EQ(pc.type_ahead.size(), 1u) << "nothing is read after Esc";
    }
}

TEST(TinyScreens, RunEveryKeyWithoutWritingBesideTheScreen) {
    // Each size is too small for some part of the screen: 1, 2 or 3 rows cannot hold title, two
    // rules, legend and text, 10 columns are fewer than the 29 of the line numbers, and 79 is one
    // short of the legend.
    const struct { int columns, rows; } sizes[] = {{1, 1}, {2, 2}, {10, 5}, {40, 25}, {80, 3}, {79, 24}};
    using namespace scan_code;
    const std::vector<uint8_t> tour = {f1,      f1, page_down, end, down, down, up,  right, left,      home,
                                       page_up, f5, f2,        f3,  f3,   f4,   f10, f1,    page_down, f1};
    // The last line, 200 letters and a tab, is wider than every screen here, so the moves to the
    // side have text beyond the edge to deal with.
    const std::string path = write_document("tiny.txt", numbered_lines(60) + std::string(200, 'w') + "\tx\n");
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.columns << "x" << s.rows);
        fresh_session(s.columns, s.rows);
        headless().redirected_input = "30\nline 4\n";
        type_scan_codes(tour);

        EXPECT_EQ(run_viewer(path), 0);

        EXPECT_TRUE(pc.type_ahead.empty()) << "every key was served";
        // Checked besides the cells of the screen, because a write outside a small screen would
        // not show in any of them.
        EXPECT_TRUE(nothing_beside_the_screen());
        for (const uint16_t cell : all_cells()) {
            ASSERT_EQ(cell, 0x0720);
        }
    }
}

} // namespace
