// The search's cost on the headless machine: an F3 that scans a full table
// of 16000 lines and finds nothing, the not-found notice alone (so that the
// difference is the scan), and the painting of a 132 x 50 page on which
// every visible position starts an occurrence; and the search of a 64 MB
// document under -L that finds nothing. The scans run byte for byte and,
// as -i has a text without capitals matched, with letters in either case.
// Each generated document lives in a scratch folder only while it is
// loaded.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "control/program_state.h"
#include "control/reading.h"
#include "control/startup.h"
#include "document/document.h"
#include "document/line_table.h"
#include "document/loader.h"
#include "platform/headless/headless.h"
#include "platform/pc/code_pages.h"
#include "popups/popups.h"
#include "search/search.h"
#include "search/search_state.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// Starts the viewer on `content` as the document, on a fresh machine,
// large (-L) or not, and read to its end. The file is gone again once it
// is read; a large document's stays open, and so readable.
void open_on_headless_machine(const std::string& content, int columns, int rows, bool large = false) {
    const auto folder = std::filesystem::temp_directory_path() / ("pel_search_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "document.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << content;
    }
    reset_program_state();
    reading.large = large;
    headless_start(columns, rows);
    start_viewer(path.c_str());
    // A large document is read on between keys; here all of it, first.
    while (loader.arriving) {
        read_arrived();
    }
    std::filesystem::remove_all(folder);
}

// `lines` lines of 60 to 131 random letters, a capital now and then, and
// blanks: a text in which the first letters of any word turn up again and
// again, in either case.
std::string lines_of_words(int lines) {
    std::mt19937 random(7);
    std::string text;
    for (int line = 0; line < lines; ++line) {
        const auto cells = 60 + random() % 72;
        for (unsigned i = 0; i < cells; ++i) {
            const auto r = random() % 32;
            text += static_cast<char>(r < 6 ? ' ' : (random() % 8 == 0 ? 'A' : 'a') + r % 26);
        }
        text += '\n';
    }
    return text;
}

std::string full_table_of_words() { return lines_of_words(max_lines); }

void set_search_text(const char* text) {
    search.search_text.fill('\0');
    std::strncpy(search.search_text.data(), text, search.search_text.size() - 1);
}

// Letters in either case for the search from now on when `either_case`.
void search_either_case(bool either_case) {
    search_in_either_case(either_case ? &find_code_page(437)->small_letters : nullptr);
}

void failed_next_over_full_table(benchmark::State& state) {
    open_on_headless_machine(full_table_of_words(), 80, 25);
    search_either_case(state.range(0) != 0);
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
        highlight_page(search_match());
    }
    state.counters["occurrences"] = static_cast<double>((view.bottom_line - view.top_line + 1) * 130);
}

// 64 MB under -L, searched from the first line to the end.
void failed_search_of_large_document(benchmark::State& state) {
    static const std::string words = lines_of_words(700000);
    open_on_headless_machine(words, 80, 25, true);
    search_either_case(state.range(0) != 0);
    set_search_text("needle in a haystack");
    const TextMatch match = search_match();
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(find_line_holding(match, 0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(words.size()));
}

BENCHMARK(failed_next_over_full_table)->ArgName("either_case")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(failed_search_of_large_document)->ArgName("either_case")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(not_found_notice)->Unit(benchmark::kMicrosecond);
BENCHMARK(highlight_full_page)->Unit(benchmark::kMicrosecond);

} // namespace
