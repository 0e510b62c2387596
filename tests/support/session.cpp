// The shared helpers of the tests.
#include "tests/support/session.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "console/console.h"
#include "control/arrivals.h"
#include "control/program_state.h"
#include "control/startup.h"
#include "document/loader.h"
#include "platform/headless/headless.h"
#include "platform/pc/dos_files.h"
#include "platform/pc/machine_watcher.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_memory.h"
#include "tests/support/machine_log.h"

namespace {

// Builds the state a test starts from and reads back what the program left in the machine. A test
// calls fresh_session first: it resets the program state, restarts the headless machine and fills
// the surroundings that run_viewer, open_document and start_document hand to the program.
// Documents go into one folder per process, made on first use, and the cell readers then look at
// the screen as it stands at the moment of the call.
std::filesystem::path scratch_folder() {
    static const std::filesystem::path folder = [] {
        // The process id in the name keeps test programs running side by side from overwriting
        // each other's documents.
        auto p = std::filesystem::temp_directory_path() / ("pel_tests_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

} // namespace

Surroundings& session_surroundings() {
    static Surroundings surroundings;
    return surroundings;
}

void fresh_session(int columns, int rows, uint8_t video_mode) {
    reset_program_state();
    // The log is emptied only after this, so anything a watcher from an earlier session records
    // during the start does not count for the test.
    headless_start(columns, rows, video_mode);
    // The machine's log of calls, which the tests read.
    machine_log().clear();
    watch_machine(&machine_log());
    // No settings file from the machine's root leaks into a test.
    session_surroundings() = Surroundings{.settings_root = (scratch_folder() / "no-root-settings").string()};
}

std::string write_document(const std::string& name, const std::string& content) {
    const auto path = scratch_folder() / name;
    // Binary mode keeps line ends and control characters exactly as given, and a file of the same
    // name is replaced. The stream closes on return, so the content is flushed before the caller
    // opens the path.
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path.string();
}

std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    return text;
}

int run_viewer(const std::string& path) {
    return view_document(path.empty() ? nullptr : path.c_str(), session_surroundings());
}

void open_document(const std::string& path) {
    start_viewer(path.c_str(), session_surroundings());
    read_what_has_arrived();
}

void start_document(const std::string& path) { start_viewer(path.c_str(), session_surroundings()); }

void read_what_has_arrived() {
    // The watch is fetched again after each piece of news, so the loop tests the current flag and
    // handle, and it ends once neither has anything ready.
    for (NewsWatch watch = document_watch(); watch.now || dos_input_ready(watch.handle); watch = document_watch()) {
        take_document_news();
    }
}

std::string row_text(int row) { return screen_row_text(row); }

// A column beyond the end of the row makes substr throw, while a length that runs past the end
// just gives a shorter text.
std::string row_text(int row, int column, int length) { return screen_row_text(row).substr(column, length); }

uint8_t attr_at(int row, int column) { return high(video_cell(row, column)); }

uint8_t char_at(int row, int column) { return low(video_cell(row, column)); }

// Cells come row by row, so (row, column) is at index row * screen_columns() + column.
std::vector<uint16_t> all_cells() {
    std::vector<uint16_t> cells;
    for (int row = 0; row < screen_rows(); ++row) {
        for (int column = 0; column < screen_columns(); ++column) {
            cells.push_back(video_cell(row, column));
        }
    }
    return cells;
}

bool nothing_beside_the_screen() {
    // A segment counts units of 16 bytes: B800 starts at 0xB8000, and 80x25 cells of two bytes end
    // just before 0xB8FA0.
    const std::size_t screen_start = std::size_t{screen_segment()} << 4;
    const std::size_t screen_end = screen_start + std::size_t(screen_rows()) * std::size_t(screen_columns()) * 2;
    for (std::size_t at = 0xB0000; at < pc.memory.size(); ++at) {
        if ((at < screen_start || at >= screen_end) && pc.memory[at] != 0) {
            return false;
        }
    }
    return true;
}

void expect_cursor(int16_t row, int16_t column) {
    // No cursor stands at -1, so a position that get_cursor left unset could not pass for a real
    // one.
    int16_t r = -1;
    int16_t c = -1;
    get_cursor(r, c);
    EXPECT_EQ(r, row);
    EXPECT_EQ(c, column);
}
