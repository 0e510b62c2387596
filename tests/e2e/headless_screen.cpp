// The screen a user should see, drawn on the headless machine: the viewer
// runs over the same arguments, in the same folder, with the same keys as a
// terminal session, and the cells of the PC's screen are printed at the
// moment the program waits for a key that was never typed, or when it has
// ended. The end-to-end harness compares them with what the terminal shows.
//
// Usage: pel_headless_screen COLUMNS ROWS [OPTION...] [KEY...] -- [ARGUMENT...]
// A KEY is a key name as tmux spells it (Escape, F1, NPage, C-d, ...) or
// "=" and text to type. Options: --redirected, standard input is not the
// console and the program reads this tool's own standard input;
// --show-waits, the screen is also printed when the program has to wait for
// the bytes of the document or of redirected standard input (a pipe whose
// writer stalls); --code-page N, the document is shown in code page N;
// --size COLUMNSxROWS among the keys, the display takes that size once the
// program has taken every key before it, as a terminal resized there;
// --pipe, the program's standard input is a pipe this tool writes, open
// until --close among the keys closes it; --then COMMAND among the keys,
// COMMAND runs through sh once the program has taken every key before it
// and read what had arrived, with its standard output the pipe (or
// nothing without --pipe), so that a document arrives in pieces: the
// bytes one COMMAND writes (at most a pipe's 64 KiB), the file it appends
// to, cuts, renames or removes. Under -L and --follow the keys are typed
// once the program waits with all that has arrived read (a stream that
// this tool does not feed, to its end), as a user types them once the
// screen is steady; --typed-ahead, before the program starts all the same
// (for a stream that never ends).
//
// Output, one item a line: "screen ROWS COLUMNS", "cursor ROW COLUMN
// VISIBLE", one line a row of cells as four hex digits each (attribute,
// character), then "waiting key", "waiting line", "waiting input" or
// "ended STATUS"; after "ended", "note TEXT" for each line the program
// writes on standard error as it ends.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "console/display.h"
#include "control/options.h"
#include "control/reading.h"
#include "control/startup.h"
#include "document/loader.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/code_pages.h"
#include "platform/pc/dos_console.h"
#include "platform/pc/dos_files.h"
#include "platform/pc/pc.h"
#include "platform/pc/presenter.h"
#include "platform/pc/registers.h"
#include "platform/pc/typed_characters.h"
#include "platform/pc/video_memory.h"
#include "search/search_state.h"

namespace {

// The PC keyboard's words for the keys a session presses, written out
// here rather than taken from the terminal's tables or the names of
// platform/pc/keystrokes.h they use, so that a wrong entry there shows as a
// different screen.
const std::map<std::string_view, uint16_t> named_keys = {
    {"Escape", 0x011B}, {"Space", 0x3920}, {"Enter", 0x1C0D}, {"BSpace", 0x0E08}, {"Tab", 0x0F09},   {"F1", 0x3B00},
    {"F2", 0x3C00},     {"F3", 0x3D00},    {"F4", 0x3E00},    {"F5", 0x3F00},     {"F6", 0x4000},    {"F7", 0x4100},
    {"F8", 0x4200},     {"F9", 0x4300},    {"F10", 0x4400},   {"Home", 0x4700},   {"Up", 0x4800},    {"PPage", 0x4900},
    {"Left", 0x4B00},   {"Right", 0x4D00}, {"End", 0x4F00},   {"Down", 0x5000},   {"NPage", 0x5100}, {"C-c", 0x2E03},
    {"C-d", 0x2004},    {"C-z", 0x2C1A},
};

// Something that happens once the program has taken every key before it:
// the display takes a new size, a command changes the document, or the
// pipe's writer closes it. The keys typed after it come at the next wait.
struct Event {
    std::optional<ScreenSize> size; // the display's new size
    std::string command;            // a command for sh, when not empty
    bool close = false;             // the pipe's end
    bool steady = false;            // nothing but the first wait with all that has arrived read
    std::vector<uint16_t> keys;     // typed after it
};

// The writing end of the program's standard input under --pipe; -1 for
// none.
int pipe_writer = -1;

// The command, its standard output the pipe.
void run_command(const std::string& command) {
    std::fflush(stdout);
    const int kept = ::dup(STDOUT_FILENO);
    const int output = pipe_writer >= 0 ? pipe_writer : ::open("/dev/null", O_WRONLY);
    ::dup2(output, STDOUT_FILENO);
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "pel_headless_screen: the command failed: %s\n", command.c_str());
        std::exit(2);
    }
    ::dup2(kept, STDOUT_FILENO);
    ::close(kept);
    if (output != pipe_writer) {
        ::close(output);
    }
}

class ScreenPrinter : public Presenter {
  public:
    void wait_for_key() override { wait_showing("waiting key"); }
    void wait_for_line_key() override { wait_showing("waiting line"); }
    // A document still arriving on a stream that this tool does not feed
    // is waited for before any key, as a user who types once the screen
    // is steady: each key acts on what has arrived by then.
    void wait_for_key_or_news(int news) override {
        if (pc.type_ahead.empty() && !show_waits && pipe_writer < 0 && dos_reads_may_wait(news)) {
            pollfd input{.fd = news, .events = POLLIN, .revents = 0};
            ::poll(&input, 1, -1);
            return;
        }
        wait_for_key();
    }
    // The program is busy before each read of the document and again and
    // again while a read waits: a second call with no byte read since
    // the first is a wait.
    void busy() override {
        if (show_waits && loader.bytes_read == bytes_at_last_busy && busy_calls > 0) {
            print_screen("waiting input");
            std::exit(0);
        }
        bytes_at_last_busy = loader.bytes_read;
        ++busy_calls;
    }
    int read_redirected_input(uint8_t* buffer, int capacity) override {
        pollfd input{.fd = 0, .events = POLLIN, .revents = 0};
        if (show_waits && ::poll(&input, 1, 0) == 0) {
            print_screen("waiting input");
            std::exit(0);
        }
        const ssize_t n = ::read(0, buffer, static_cast<std::size_t>(std::max(capacity, 0)));
        return n > 0 ? static_cast<int>(n) : 0;
    }
    void window_scrolled(int, int, int, int, int) override {}

    bool show_waits = false;
    std::deque<Event> events;
    std::optional<std::vector<uint16_t>> keys_after_size;
    uint64_t bytes_at_last_busy = 0;
    int busy_calls = 0;

    // A new size is offered, or a command run, when the program waits with
    // every key before it taken, and the keys after it come at its next
    // wait, so that the program first sees the size or the document's news,
    // as a terminal's program does. Otherwise the screen is shown with
    // `state`, and the run ends.
    void wait_showing(const char* state) {
        if (!pc.type_ahead.empty()) {
            return;
        }
        if (keys_after_size) {
            pc.type_ahead.insert(pc.type_ahead.end(), keys_after_size->begin(), keys_after_size->end());
            keys_after_size.reset();
            if (!pc.type_ahead.empty()) {
                return;
            }
        }
        if (!events.empty()) {
            Event& event = events.front();
            if (event.size) {
                offer_screen_size(*event.size);
            }
            if (!event.command.empty()) {
                run_command(event.command);
            }
            if (event.close && pipe_writer >= 0) {
                ::close(pipe_writer);
                pipe_writer = -1;
            }
            keys_after_size = std::move(event.keys);
            events.pop_front();
            return;
        }
        print_screen(state);
        std::exit(0);
    }

    static void print_screen(const char* state) {
        std::printf("screen %d %d\n", screen_rows(), screen_columns());
        const bool hidden = (high(peek16(bda_segment, bda_cursor_shape)) & 0x20) != 0;
        std::printf("cursor %d %d %d\n", peek8(bda_segment, bda_cursor_position + 1),
                    peek8(bda_segment, bda_cursor_position), hidden ? 0 : 1);
        for (int row = 0; row < screen_rows(); ++row) {
            for (int column = 0; column < screen_columns(); ++column) {
                std::printf("%s%04X", column == 0 ? "" : " ", video_cell(row, column));
            }
            std::printf("\n");
        }
        std::printf("%s\n", state);
        std::fflush(stdout);
    }
};

ScreenPrinter& printer() {
    static ScreenPrinter instance;
    return instance;
}

// The next character of UTF-8 text, or nothing when the text does not
// form one there.
std::optional<char32_t> next_character(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<uint8_t>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || at + static_cast<std::size_t>(extra) > text.size()) {
        return std::nullopt;
    }
    char32_t c = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        c = (c << 6) | (static_cast<uint8_t>(text[at++]) & 0x3F);
    }
    return c;
}

// Where the keys go: the type-ahead, or after the last event.
void add_key(uint16_t key) {
    auto& events = printer().events;
    if (events.empty()) {
        pc.type_ahead.push_back(key);
    } else {
        events.back().keys.push_back(key);
    }
}

// Typed text reaches a prompt by its character codes alone, so the scan
// codes of ASCII can stay 0; any other character is typed as a terminal's
// keyboard types it, as its byte or the nearest the code page has, or not
// at all.
bool type(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = next_character(text, at);
        if (!c) {
            return false;
        }
        if (*c < 0x80) {
            add_key(word(*c == '\r' ? 0x1C : 0x00, static_cast<uint8_t>(*c)));
        } else if (const std::optional<uint16_t> key = pc_key_for_character(*c, *pc.code_page)) {
            add_key(*key);
        }
    }
    return true;
}

// The whole run over the arguments, as pel's entry runs it on a terminal:
// the command line answered, or its document viewed. Returns the exit
// status.
int run_command_line(int argc, char** argv) {
    const CommandLine command = read_command_line(argc, argv);
    if (command.request != Request::view) {
        return answer_command_line(command);
    }
    reading = {command.code_page, command.utf8, command.large, command.colours, command.follow};
    search_in_either_case(command.ignore_case ? &find_code_page(command.code_page)->small_letters : nullptr);
    return view_document(command.document);
}

int usage() {
    std::fputs("usage: pel_headless_screen COLUMNS ROWS [--redirected] [KEY...] -- [ARGUMENT...]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return usage();
    }
    const int columns = std::atoi(argv[1]);
    const int rows = std::atoi(argv[2]);
    // The same machine the terminal presenter sets up for a terminal of
    // that size.
    pc_reset(3, columns, static_cast<uint8_t>(std::clamp(rows - 1, 0, 255)));
    pc.stdin_is_console = true;
    char** const keys_end =
        std::find_if(argv + 3, argv + argc, [](const char* a) { return std::strcmp(a, "--") == 0; });
    if (keys_end == argv + argc) {
        return usage();
    }
    // The program sees its own name and the arguments after "--", after
    // the code page that --code-page gives as its option.
    static char code_page_option[] = "--codepage";
    std::vector<char*> arguments = {argv[0]};
    for (char** at = argv + 3; at + 1 < keys_end; ++at) {
        if (std::strcmp(*at, "--code-page") == 0) {
            arguments.insert(arguments.end(), {code_page_option, *++at});
        }
    }
    arguments.insert(arguments.end(), keys_end + 1, argv + argc);
    arguments.push_back(nullptr);
    const int argument_count = static_cast<int>(arguments.size()) - 1;
    // Text is typed in the code page the program is to show, as the
    // terminal's keyboard types it.
    const CommandLine command = read_command_line(argument_count, arguments.data());
    dos_set_global_code_page(static_cast<uint16_t>(command.code_page));
    // A document read between keys has the keys typed once the program
    // waits with all that has arrived read, as after the first steady
    // screen.
    const bool typed_ahead = std::find_if(argv + 3, keys_end, [](const char* a) {
                                 return std::strcmp(a, "--typed-ahead") == 0;
                             }) != keys_end;
    if ((command.large || command.follow) && !typed_ahead) {
        Event steady;
        steady.steady = true;
        printer().events.push_back(steady);
    }
    for (char** at = argv + 3; at != keys_end; ++at) {
        const std::string_view key = *at;
        if (key == "--redirected") {
            pc.stdin_is_console = false;
        } else if (key == "--typed-ahead") {
            // taken before the keys
        } else if (key == "--show-waits") {
            printer().show_waits = true;
        } else if (key == "--code-page" && at + 1 < keys_end) {
            ++at; // the program's option
        } else if (key == "--size" && at + 1 < keys_end) {
            int new_columns = 0;
            int new_rows = 0;
            if (std::sscanf(*++at, "%dx%d", &new_columns, &new_rows) != 2) {
                std::fprintf(stderr, "pel_headless_screen: not COLUMNSxROWS: %s\n", *at);
                return 2;
            }
            Event event;
            event.size = ScreenSize{new_columns, new_rows};
            printer().events.push_back(event);
        } else if (key == "--pipe") {
            std::array<int, 2> ends{};
            if (::pipe(ends.data()) != 0 || ::dup2(ends[0], STDIN_FILENO) < 0) {
                std::fprintf(stderr, "pel_headless_screen: no pipe\n");
                return 2;
            }
            ::close(ends[0]);
            pipe_writer = ends[1];
        } else if (key == "--then" && at + 1 < keys_end) {
            Event event;
            event.command = *++at;
            printer().events.push_back(event);
        } else if (key == "--close") {
            Event event;
            event.close = true;
            printer().events.push_back(event);
        } else if (key.starts_with('=')) {
            if (!type(key.substr(1))) {
                std::fprintf(stderr, "pel_headless_screen: text is not UTF-8: %s\n", *at);
                return 2;
            }
        } else if (const auto named = named_keys.find(key); named != named_keys.end()) {
            add_key(named->second);
        } else {
            std::fprintf(stderr, "pel_headless_screen: unknown key %s\n", *at);
            return 2;
        }
    }
    set_presenter(printer());
    const int status = run_command_line(argument_count, arguments.data());
    const std::string ended = "ended " + std::to_string(status);
    ScreenPrinter::print_screen(ended.c_str());
    const std::string note = closing_note();
    for (std::size_t start = 0; start < note.size();) {
        const std::size_t end = note.find('\n', start);
        std::printf("note %s\n", note.substr(start, end - start).c_str());
        start = end == std::string::npos ? note.size() : end + 1;
    }
    return 0;
}
