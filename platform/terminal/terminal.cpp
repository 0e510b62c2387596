// The terminal presenter's life: taking the terminal and choosing how to
// draw on it, presenting when the program waits or works, and giving the
// terminal back. The one presenter record lives here.
#include "platform/terminal/terminal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <cwchar>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/pc/code_pages.h"
#include "platform/pc/pc.h"
#include "platform/pc/video_memory.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/signals.h"

namespace {

constexpr auto busy_present_interval = std::chrono::milliseconds(50);
constexpr auto busy_look_interval = std::chrono::milliseconds(10);
// The largest screen the viewer is made for.
constexpr int widest_pc_screen = 132;
constexpr int tallest_pc_screen = 50;

// A terminal description's string may ask for delays ("$<5>"), which only
// the library's output routines honour; written by the program itself the
// bytes go without them.
std::string without_delays(std::string bytes) {
    for (size_t at = bytes.find("$<"); at != std::string::npos; at = bytes.find("$<", at)) {
        const size_t close = bytes.find('>', at);
        if (close == std::string::npos) {
            break;
        }
        bytes.erase(at, close + 1 - at);
    }
    return bytes;
}

// TERM as a message shows it: a byte that is not printable ASCII as \xNN,
// so that nothing in it reaches the terminal as a control sequence, and a
// long value cut short.
std::string shown_term() {
    constexpr std::size_t longest = 60;
    const char* term = std::getenv("TERM");
    const std::string_view value = term == nullptr ? "" : term;
    std::string shown;
    for (const char c : value.substr(0, longest)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            constexpr char hex[] = "0123456789abcdef";
            shown += {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
        }
    }
    return value.size() > longest ? shown + "..." : shown;
}

// Why the library could not take the terminal: terminfo describes no type
// by that name, or no name was given.
std::string unknown_type_problem() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        return "TERM is not set; set it to a terminal type terminfo has, such as xterm-256color";
    }
    return "TERM=" + shown_term() + " is not in terminfo; set TERM to a type it has, such as xterm-256color";
}

TerminalPresenter terminal;

} // namespace

std::string terminal_capability(const char* name) {
    const char* value = tigetstr(name);
    // The library answers -1 for a name that is not a string capability.
    return (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) ? std::string() : without_delays(value);
}

std::string TerminalPresenter::start(bool colours) {
    std::setlocale(LC_CTYPE, "");
    output_ = std::fopen("/dev/tty", "we");
    input_ = std::fopen("/dev/tty", "re");
    ignore_stop_signal();
    if (output_ == nullptr || input_ == nullptr || tcgetattr(fileno(output_), &saved_settings_) != 0) {
        close_terminal_files();
        return "needs a terminal to show the document on";
    }
    screen_ = newterm(nullptr, output_, input_);
    if (screen_ == nullptr) {
        close_terminal_files();
        return unknown_type_problem();
    }
    if (terminal_capability("cup").empty()) {
        endwin();
        delscreen(screen_);
        screen_ = nullptr;
        close_terminal_files();
        return "the terminal (TERM=" + shown_term() + ") cannot place the cursor, which pel needs to show a screen";
    }
    set_term(screen_);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    // The presenter scrolls the terminal itself where the machine scrolled
    // (scrolling.cpp); the library looking for scrolls of its own would
    // compare every row, and would use a scroll region the presenter keeps.
    idlok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    // An update goes out whole, in one write. The library looks for typed
    // keys every few rows, sending what it has each time; and until the
    // screen has once been left and resumed it takes itself to be driven
    // cursor move by cursor move, and sends what it has after every move.
    typeahead(-1);
    endwin();
    wrefresh(stdscr);
    choose_glyphs();
    choose_colours(colours);
    choose_scrolling();
    teach_keys();

    const ScreenSize size = pc_screen_size();
    pc_reset(3, size.columns, static_cast<uint8_t>(std::clamp(size.rows - 1, 0, 255)));
    pc.stdin_is_console = isatty(0) != 0;
    pc.keeps_log = false;
    fit_shadow();
    prepare_signals();
    install_give_back_handlers();
    std::atexit([] { terminal.finish(); }); // an exit that skips the finish still gives the terminal back
    last_present_ = Clock::now();
    set_presenter(*this);
    return {};
}

// Glyphs need a UTF-8 locale, and each must take exactly one cell there;
// anything else shows its ASCII stand-in.
void TerminalPresenter::choose_glyphs() {
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    keys_.utf8 = utf8_;
    follow_code_page();
}

// The glyphs of the code page the machine has loaded. Cells already on the
// terminal in another code page's glyphs are sent again.
void TerminalPresenter::follow_code_page() {
    if (shown_for_ == pc.code_page) {
        return;
    }
    shown_for_ = pc.code_page;
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<uint8_t>(byte);
        const auto glyph = static_cast<wchar_t>(code_page_glyph(*pc.code_page, b));
        shown_[b] = (utf8_ && wcwidth(glyph) == 1) ? glyph : static_cast<wchar_t>(pc.code_page->ascii_stand_ins[b]);
    }
    std::fill(stale_rows_.begin(), stale_rows_.end(), 1);
}

void TerminalPresenter::choose_colours(bool wanted) {
    if (!wanted) {
        depth_ = ColourDepth::none;
        return;
    }
    if (has_colors()) {
        start_color();
        // Cells never use pair 0; leaving it the terminal's own colours
        // spares setting white on black again after every update.
        use_default_colors();
    }
    depth_ = colour_depth(has_colors(), COLORS, COLOR_PAIRS);
}

// The bytes a signal handler writes: plain attributes, a visible cursor,
// the keypad in its normal mode, the whole screen as scrolling region, and
// the normal screen back (or, without an alternate screen, the cursor on a
// fresh line at the bottom).
void TerminalPresenter::prepare_signals() {
    std::string bytes = terminal_capability("sgr0") + terminal_capability("cnorm") + terminal_capability("rmkx");
    if (const std::string region = terminal_capability("csr"); !region.empty()) {
        bytes += without_delays(tiparm(region.c_str(), 0, LINES - 1));
    }
    if (const std::string leave = terminal_capability("rmcup"); !leave.empty()) {
        bytes += leave;
    } else if (const std::string move = terminal_capability("cup"); !move.empty()) {
        bytes += without_delays(tiparm(move.c_str(), LINES - 1, 0));
        bytes += "\r\n";
    }
    prepare_give_back(fileno(output_), saved_settings_, bytes);
}

void TerminalPresenter::finish() {
    if (screen_ == nullptr) {
        return;
    }
    const std::string leftover = leftover_text();
    const std::string clear = terminal_capability("rmcup").empty() ? terminal_capability("clear") : std::string();
    ignore_signal_keys();
    give_region_back(true, true);
    send_own_bytes();
    curs_set(1);
    endwin();
    forget_give_back();
    std::fflush(output_);
    // After the alternate screen the cursor is back where the shell left it,
    // at the start of a line; without one the viewer's screen is cleared.
    const std::string bytes = clear + leftover;
    [[maybe_unused]] const ssize_t written = ::write(fileno(output_), bytes.data(), bytes.size());
    delscreen(screen_);
    screen_ = nullptr;
    close_terminal_files();
}

void TerminalPresenter::close_terminal_files() {
    for (FILE* file : {output_, input_}) {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
    output_ = input_ = nullptr;
}

// The rows of the PC screen that hold something, each without its trailing
// blanks and in the locale's encoding, one line each. Video memory is read
// in one copy, and the trailing blanks are found before anything is
// converted: the screen is most often blank by then.
std::string TerminalPresenter::leftover_text() {
    follow_code_page();
    const int columns = screen_columns();
    std::vector<uint8_t> cells(static_cast<size_t>(screen_rows()) * static_cast<size_t>(columns) * 2);
    copy_from_video(screen_segment(), cells.data(), static_cast<int>(cells.size()));
    std::string text;
    for (int row = 0; row < screen_rows(); ++row) {
        const uint8_t* first = &cells[static_cast<size_t>(row) * static_cast<size_t>(columns) * 2];
        auto length = static_cast<size_t>(columns);
        while (length > 0 && shown_[first[2 * (length - 1)]] == L' ') {
            --length;
        }
        if (length == 0) {
            continue;
        }
        for (size_t column = 0; column < length; ++column) {
            std::mbstate_t state{};
            char bytes[MB_LEN_MAX];
            const size_t n = std::wcrtomb(bytes, shown_[first[2 * column]], &state);
            text.append(bytes, n == static_cast<size_t>(-1) ? 0 : n);
        }
        text += "\r\n";
    }
    return text;
}

ScreenSize TerminalPresenter::pc_screen_size() const {
    return {std::min(COLS, widest_pc_screen), std::min(LINES, tallest_pc_screen)};
}

// While bytes of a key are waiting, the screen is not sent: nobody would
// see it before that key changes it, and a burst of keys is shown once, at
// its end. It is sent before the wait for a key that has not come. A new
// size of the terminal ends the wait too.
void TerminalPresenter::wait_for_key(bool) {
    bool shown = false;
    size_changed_ = false;
    while (pc.type_ahead.empty() && !size_changed_) {
        if (curses_ahead_ || (!shown && bytes_waiting() == 0)) {
            present();
            shown = true;
        }
        take_keystroke(true);
    }
}

// The interval counts from the start too, so a document that loads within
// it reaches the terminal once, complete, rather than as a blank frame
// followed by its page. Keys typed while the program works are taken in
// every few milliseconds, so that they are served in order afterwards and
// an Esc is seen soon, yet the work is not slowed by asking the terminal
// after every piece of it. While the curses screen holds changes not yet
// presented no key is read: reading would send them half done.
void TerminalPresenter::busy() {
    const Clock::time_point now = Clock::now();
    if (now - last_look_ < busy_look_interval) {
        return;
    }
    last_look_ = now;
    if (now - last_present_ >= busy_present_interval) {
        present();
    }
    while (!curses_ahead_ && take_keystroke(false)) {
    }
}

// A pipe may keep the read waiting: the screen is shown first, so that the
// prompt can be seen meanwhile.
int TerminalPresenter::read_redirected_input(uint8_t* buffer, int capacity) {
    pollfd input{.fd = 0, .events = POLLIN, .revents = 0};
    if (::poll(&input, 1, 0) == 0) {
        present();
    }
    for (;;) {
        const ssize_t n = ::read(0, buffer, static_cast<size_t>(std::max(capacity, 0)));
        if (n >= 0) {
            return static_cast<int>(n);
        }
        if (errno != EINTR) {
            return 0;
        }
    }
}

std::string terminal_start(bool colours) { return terminal.start(colours); }

void terminal_finish() { terminal.finish(); }
