// The search's cost on the headless machine: an F3 that scans a full table
// of 16000 lines and finds nothing, the not-found notice alone (so that the
// difference is the scan), and the painting of a 132 x 50 page on which
// every visible position starts an occurrence. Each generated document lives
// in a scratch folder only while it is loaded.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "control/program_state.h"
#include "control/startup.h"
#include "document/line_table.h"
#include "platform/headless/headless.h"
#include "popups/popups.h"
#include "search/search.h"
#include "search/search_state.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// Starts the viewer on `content` as the document, on a fresh machine. The
// file is gone again once it is loaded.
void open_on_headless_machine(const std::string& content, int columns, int rows) {
    const auto folder = std::filesystem::temp_directory_path() / ("pel_search_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "document.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << content;
    }
    reset_program_state();
    headless_start(columns, rows);
    start_viewer(path.c_str());
    std::filesystem::remove_all(folder);
}

// 16000 lines of 60 to 131 random lower-case letters and blanks: a text
// in which the first letters of any word turn up again and again.
std::string full_table_of_words() {
    std::mt19937 random(7);
    std::string text;
    for (int line = 0; line < max_lines; ++line) {
        const auto cells = 60 + random() % 72;
        for (unsigned i = 0; i < cells; ++i) {
            const auto r = random() % 32;
            text += static_cast<char>(r < 6 ? ' ' : 'a' + r % 26);
        }
        text += '\n';
    }
    return text;
}

void set_search_text(const char* text) {
    search.search_text.fill('\0');
    std::strncpy(search.search_text.data(), text, search.search_text.size() - 1);
}

void failed_next_over_full_table(benchmark::State& state) {
    open_on_headless_machine(full_table_of_words(), 80, 25);
    if (line_table.line_count != max_lines) {
        state.SkipWithError("the table is not full");
        return;
    }
    set_search_text("needle in a haystack");
    set_search_active(true);
    while (state.KeepRunning()) {
        find_next(); // the notice takes the Esc the headless keyboard gives
    }
}

void not_found_notice(benchmark::State& state) {
    open_on_headless_machine(full_table_of_words(), 80, 25);
    while (state.KeepRunning()) {
        report_not_found();
    }
}

// 46 text rows of 131 letters a; "aa" starts at each of the 130 positions
// that fit in the first 131 columns: 5980 occurrences painted.
void highlight_full_page(benchmark::State& state) {
    std::string text;
    for (int line = 0; line < 100; ++line) {
        text += std::string(131, 'a') + '\n';
    }
    open_on_headless_machine(text, 132, 50);
    set_search_text("aa");
    set_search_active(true);
    while (state.KeepRunning()) {
        highlight_page(search.search_text.data());
    }
    state.counters["occurrences"] = static_cast<double>((view.bottom_line - view.top_line + 1) * 130);
}

BENCHMARK(failed_next_over_full_table)->Unit(benchmark::kMicrosecond);
BENCHMARK(not_found_notice)->Unit(benchmark::kMicrosecond);
BENCHMARK(highlight_full_page)->Unit(benchmark::kMicrosecond);

} // namespace
