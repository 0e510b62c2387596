// The loader's speed and memory on the headless machine. Owns the generated
// documents in a scratch folder for the length of the run.
//
//   pel_bench                 the benchmarks, then each load's rate as a
//                             share of merely reading the same file in the
//                             same chunks, then the peak memory of a load
//   pel_bench --blocks=WAY    the same, UTF-8 decoded with no instructions
//                             wider than WAY (byte_pairs, shuffles,
//                             long_shuffles, wide), to measure a processor
//                             that lacks the wider ones
//   pel_bench --peak PATH     (internal) loads PATH in a fresh process and
//                             prints its peak resident size and text bytes
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "console/display.h"
#include "control/program_state.h"
#include "control/reading.h"
#include "control/startup.h"
#include "document/document.h"
#include "document/line_table.h"
#include "document/loader.h"
#include "document/utf8_decoder.h"
#include "platform/headless/headless.h"

extern char** environ;

namespace {

std::filesystem::path scratch_folder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pel_bench_" + std::to_string(::getpid()));
    return folder;
}

void write_file(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// 16000 lines of words, 100 to 131 cells each, one line in four indented
// by a TAB or two: about 2 MB, and no line is wrapped.
std::string text_document() {
    std::mt19937 random(1);
    std::string text;
    for (int line = 0; line < max_lines; ++line) {
        const int cells = 100 + static_cast<int>(random() % 32);
        int filled = 0;
        for (auto indent = random() % 8; indent < 2; ++indent) {
            text += '\t';
            filled += tab_fill;
        }
        for (; filled < cells; ++filled) {
            const auto r = random() % 32;
            text += static_cast<char>(r < 6 ? ' ' : 'a' + r % 26);
        }
        text += '\n';
    }
    return text;
}

// 16000 lines of Russian words in UTF-8, 60 to 83 letters and blanks each,
// two bytes a letter: about 2 MB, and no line is wrapped.
std::string cyrillic_document() {
    std::mt19937 random(3);
    std::string text;
    for (int line = 0; line < max_lines; ++line) {
        const int cells = 60 + static_cast<int>(random() % 24);
        for (int filled = 0; filled < cells; ++filled) {
            const auto r = random() % 32;
            if (r < 6) {
                text += ' ';
            } else {
                const auto letter = static_cast<char32_t>(0x0430 + r % 32); // а to я
                text += static_cast<char>(0xC0 | letter >> 6);
                text += static_cast<char>(0x80 | (letter & 0x3F));
            }
        }
        text += '\n';
    }
    return text;
}

// 16000 lines of three-byte characters in UTF-8 (box drawing, dashes,
// quotes and the euro sign) among letters and blanks, 40 to 63 characters
// each: about 2 MB, and no line is wrapped.
std::string three_byte_document() {
    const char* const characters[] = {"\u2500", "\u2502", "\u250c", "\u2510", "\u2514", "\u2518", "\u2014",
                                      "\u2013", "\u201c", "\u201d", "\u2018", "\u2019", "\u20ac", "\u2026"};
    std::mt19937 random(5);
    std::string text;
    for (int line = 0; line < max_lines; ++line) {
        const int count = 40 + static_cast<int>(random() % 24);
        for (int k = 0; k < count; ++k) {
            const auto r = random() % 100;
            text += r < 60 ? std::string(characters[r % 14])
                           : std::string(1, r < 70 ? ' ' : static_cast<char>('a' + r % 26));
        }
        text += '\n';
    }
    return text;
}

// 256 MiB of control bytes and byte 127, one printable character in 4096
// and one LF in 65536: few lines, almost every byte dropped.
std::string control_document() {
    std::string data(std::size_t{256} << 20, '\0');
    uint64_t state = 2;
    for (std::size_t i = 0; i < data.size(); ++i) {
        state = state * 6364136223846793005 + 1442695040888963407;
        const auto r = static_cast<uint8_t>((state >> 33) % 31);
        data[i] = static_cast<char>(r == 9 ? 127 : (r == 10 ? 0 : r));
    }
    for (std::size_t i = 4095; i < data.size(); i += 4096) {
        data[i] = 'x';
    }
    for (std::size_t i = 65535; i < data.size(); i += 65536) {
        data[i] = '\n';
    }
    return data;
}

// A repository's coloured log and diffs (git log -p --color=always, as
// bench/coloured_log.txt keeps it) repeated to 2 MB: escapes are a sixth
// of its bytes. With `lines`, only its first that many lines.
std::string coloured_log(std::size_t lines = 0) {
    std::ifstream in(std::filesystem::path(PEL_SOURCE_DIR) / "bench" / "coloured_log.txt", std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    while (!sample.empty() && text.size() < (std::size_t{2} << 20)) {
        text += sample;
    }
    if (lines > 0) {
        std::size_t end = 0;
        for (std::size_t line = 0; line < lines && end != std::string::npos; ++line) {
            end = text.find('\n', end + (line > 0 ? 1 : 0));
        }
        text.resize(end + 1);
    }
    return text;
}

// The same text without its escapes: what it shows.
std::string without_escapes(const std::string& coloured) {
    std::string text;
    for (std::size_t i = 0; i < coloured.size(); ++i) {
        if (coloured[i] == '\x1b') {
            i = coloured.find('m', i);
        } else {
            text += coloured[i];
        }
    }
    return text;
}

struct Document {
    std::string name;
    std::filesystem::path path;
    std::size_t bytes;
};

std::vector<Document>& documents() {
    static std::vector<Document> all;
    return all;
}

void prepare_documents() {
    std::filesystem::create_directories(scratch_folder());
    const std::string log = coloured_log();
    const std::string log_of_a_table = coloured_log(14000);
    const std::pair<std::string, std::string> contents[] = {
        {"text_2MB", text_document()},
        {"control_256MB", control_document()},
        {"cyrillic_2MB", cyrillic_document()},
        {"coloured_log_2MB", log},
        {"uncoloured_log_2MB", without_escapes(log)},
        {"coloured_log_14000_lines", log_of_a_table},
        {"uncoloured_log_14000_lines", without_escapes(log_of_a_table)},
        {"three_byte_2MB", three_byte_document()}};
    for (const auto& [name, content] : contents) {
        const auto path = scratch_folder() / name;
        write_file(path, content);
        documents().push_back({name, path, content.size()});
    }
    write_file(scratch_folder() / "empty", "");
}

// The viewer from start-up to the screen after loading, on the headless
// machine. A large document (-L) is read on between keys; here all of it,
// as if no key came until its count was done, so that its rate is the
// count's and not the first page's.
void load_on_headless_machine(const std::string& path, const Surroundings& surroundings = {}) {
    start_viewer(path.c_str(), surroundings);
    while (loader.arriving) {
        read_arrived();
    }
}

// The documents in the order `prepare_documents` makes them.
constexpr std::size_t text_2MB = 0;
constexpr std::size_t control_256MB = 1;
constexpr std::size_t cyrillic_2MB = 2;
constexpr std::size_t coloured_log_2MB = 3;
constexpr std::size_t uncoloured_log_2MB = 4;
constexpr std::size_t coloured_log_14000_lines = 5;
constexpr std::size_t uncoloured_log_14000_lines = 6;
constexpr std::size_t three_byte_2MB = 7;

// How the document is read: as its bytes, or as UTF-8 in a code page.
constexpr Reading as_bytes = {.code_page = 437, .utf8 = false};
constexpr Reading utf8_in_437 = {.code_page = 437, .utf8 = true};
constexpr Reading utf8_in_866 = {.code_page = 866, .utf8 = true};
// A coloured text, -R, in the default mode and under -L; the same text
// without escapes in each mode as it is.
constexpr Reading coloured = {.colours = true};
constexpr Reading large = {.large = true};
constexpr Reading large_coloured = {.large = true, .colours = true};

void load(benchmark::State& state, std::size_t which, Reading chosen = as_bytes) {
    const Document* document = &documents()[which];
    while (state.KeepRunning()) {
        state.PauseTiming();
        reset_program_state();
        reading = chosen;
        headless_start(80, 25);
        state.ResumeTiming();
        load_on_headless_machine(document->path.string());
        benchmark::DoNotOptimize(line_table.line_count);
    }
    if (loader.load_stopped) {
        state.SkipWithError("the document did not load to its end");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document->bytes));
    state.counters["lines"] = static_cast<double>(document_lines());
}

// The same load with the line texts going into memory touched beforehand:
// what loading costs without the first touch of new memory, which a load
// into a fresh process always pays.
void load_into_touched_memory(benchmark::State& state, std::size_t which) {
    const Document* document = &documents()[which];
    std::vector<char> storage(document->bytes + max_lines, 1);
    while (state.KeepRunning()) {
        state.PauseTiming();
        reset_program_state();
        headless_start(80, 25);
        std::size_t used = 0;
        Surroundings surroundings;
        surroundings.line_storage = [&storage, &used](std::size_t bytes) {
            char* text = storage.data() + used;
            used += bytes;
            return text;
        };
        state.ResumeTiming();
        load_on_headless_machine(document->path.string(), surroundings);
        benchmark::DoNotOptimize(line_table.line_count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document->bytes));
}

void plain_read(benchmark::State& state, std::size_t which) {
    const Document* document = &documents()[which];
    std::vector<uint8_t> buffer(chunk_size);
    while (state.KeepRunning()) {
        const int fd = ::open(document->path.c_str(), O_RDONLY);
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
            benchmark::ClobberMemory();
        }
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document->bytes));
}

BENCHMARK_CAPTURE(load, text_2MB, text_2MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, text_2MB_utf8, text_2MB, utf8_in_437)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, cyrillic_2MB_utf8_cp866, cyrillic_2MB, utf8_in_866)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, three_byte_2MB_utf8, three_byte_2MB, utf8_in_437)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_into_touched_memory, text_2MB, text_2MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plain_read, text_2MB, text_2MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, coloured_log_14000_lines_R, coloured_log_14000_lines, coloured)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, uncoloured_log_14000_lines, uncoloured_log_14000_lines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, coloured_log_2MB_R_L, coloured_log_2MB, large_coloured)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, uncoloured_log_2MB_L, uncoloured_log_2MB, large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, control_256MB, control_256MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plain_read, control_256MB, control_256MB)->Unit(benchmark::kMillisecond);

// Keeps each run's rate so that loads can be set against plain reads.
class RateReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            if (rate != run.counters.end()) {
                // With --benchmark_repetitions, the best of them: a busy
                // machine only ever makes a run slower.
                double& kept = rates[run.benchmark_name()];
                kept = std::max(kept, static_cast<double>(rate->second.value));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

struct Peak {
    long kilobytes = 0;
    long long text_bytes = 0;
};

// Loads the document in a fresh process, so that nothing this one has
// allocated and freed is reused, and reads what it reports.
Peak peak_of_load(const std::filesystem::path& path) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    std::string self = "/proc/self/exe";
    std::string flag = "--peak";
    std::string argument = path.string();
    char* argv[] = {self.data(), flag.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    Peak peak;
    if (spawned == 0) {
        char answer[64] = {};
        const ssize_t n = ::read(channel[0], answer, sizeof answer - 1);
        if (n > 0) {
            std::sscanf(answer, "%ld %lld", &peak.kilobytes, &peak.text_bytes);
        }
        ::waitpid(child, nullptr, 0);
    }
    ::close(channel[0]);
    return peak;
}

// The peak resident size of this process in KiB, as the kernel keeps it for
// the program now running (not for the one that started it).
long peak_resident_kilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

int report_own_peak(const char* path) {
    reset_program_state();
    headless_start(80, 25);
    load_on_headless_machine(path);
    long long text_bytes = 0;
    for (int i = 0; i < line_table.line_count; ++i) {
        text_bytes += static_cast<long long>(std::strlen(line_table.lines[static_cast<std::size_t>(i)]) + 1);
    }
    std::printf("%ld %lld\n", peak_resident_kilobytes(), text_bytes);
    return 0;
}

// Takes --blocks=WAY out of the arguments, limiting the decoder to WAY;
// false for a WAY it does not know.
bool take_blocks_argument(int& argc, char** argv) {
    constexpr std::string_view flag = "--blocks=";
    const std::pair<std::string_view, BlockInstructions> ways[] = {{"byte_pairs", BlockInstructions::byte_pairs},
                                                                   {"shuffles", BlockInstructions::shuffles},
                                                                   {"long_shuffles", BlockInstructions::long_shuffles},
                                                                   {"wide", BlockInstructions::wide}};
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, flag.size()) != flag) {
            continue;
        }
        const auto way = std::find_if(std::begin(ways), std::end(ways),
                                      [&](const auto& known) { return known.first == argument.substr(flag.size()); });
        if (way == std::end(ways)) {
            std::fprintf(stderr, "pel_bench: --blocks takes byte_pairs, shuffles, long_shuffles or wide\n");
            return false;
        }
        limit_block_instructions(way->second);
        std::copy(argv + i + 1, argv + argc + 1, argv + i);
        --argc;
        --i;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) {
        return report_own_peak(argv[2]);
    }
    if (!take_blocks_argument(argc, argv)) {
        return 2;
    }
    prepare_documents();
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-34s %12s %12s %8s\n", "load", "MB/s", "read MB/s", "ratio");
    for (const auto& document : documents()) {
        for (const std::string kind : {"load/", "load_into_touched_memory/"}) {
            const double loaded = reporter.rates[kind + document.name];
            const double read = reporter.rates["plain_read/" + document.name];
            if (loaded > 0 && read > 0) {
                std::printf("%-34s %12.0f %12.0f %8.2f\n", (kind + document.name).c_str(), loaded / 1e6, read / 1e6,
                            loaded / read);
            }
        }
    }

    // Reading as UTF-8 against loading the same run's ASCII text as bytes.
    std::printf("\n%-34s %12s %12s %8s\n", "-u against text_2MB as bytes", "MB/s", "bytes MB/s", "time");
    const double as_bytes_rate = reporter.rates["load/text_2MB"];
    for (const auto& [name, which] :
         {std::pair{"load/text_2MB_utf8", text_2MB}, std::pair{"load/cyrillic_2MB_utf8_cp866", cyrillic_2MB},
          std::pair{"load/three_byte_2MB_utf8", three_byte_2MB}}) {
        const double rate = reporter.rates[name];
        if (rate > 0 && as_bytes_rate > 0) {
            // Times, from rates and sizes: the documents differ in size.
            const double time = static_cast<double>(documents()[which].bytes) / rate;
            const double as_bytes_time = static_cast<double>(documents()[text_2MB].bytes) / as_bytes_rate;
            std::printf("%-34s %12.0f %12.0f %8.2f\n", name, rate / 1e6, as_bytes_rate / 1e6, time / as_bytes_time);
        }
    }

    // -R on a coloured text against loading the text it shows: the time of
    // each, from rates and sizes.
    std::printf("\n%-34s %12s %12s %8s\n", "-R against the text it shows", "ms", "text ms", "speed");
    for (const auto& [name, which, plain_name, plain] :
         {std::tuple{"load/coloured_log_14000_lines_R", coloured_log_14000_lines, "load/uncoloured_log_14000_lines",
                     uncoloured_log_14000_lines},
          std::tuple{"load/coloured_log_2MB_R_L", coloured_log_2MB, "load/uncoloured_log_2MB_L", uncoloured_log_2MB}}) {
        const double rate = reporter.rates[name];
        const double plain_rate = reporter.rates[plain_name];
        if (rate > 0 && plain_rate > 0) {
            const double time = static_cast<double>(documents()[which].bytes) / rate;
            const double plain_time = static_cast<double>(documents()[plain].bytes) / plain_rate;
            std::printf("%-34s %12.2f %12.2f %8.2f  target >= 0.80\n", name, time * 1000, plain_time * 1000,
                        plain_time / time);
        }
    }

    const Peak empty = peak_of_load(scratch_folder() / "empty");
    const Peak text = peak_of_load(documents()[text_2MB].path);
    const long growth = (text.kilobytes - empty.kilobytes) * 1024;
    std::printf("\npeak resident: empty document %ld KiB, text_2MB %ld KiB\n", empty.kilobytes, text.kilobytes);
    std::printf("growth %ld bytes for %lld bytes of text held: %.3f times\n", growth, text.text_bytes,
                text.text_bytes > 0 ? static_cast<double>(growth) / static_cast<double>(text.text_bytes) : 0.0);

    std::filesystem::remove_all(scratch_folder());
    benchmark::Shutdown();
    return 0;
}
