// The terminal presenter's life: taking the terminal and choosing how to
// draw on it, presenting when the program waits or works, taking it again
// after a stop, and giving it back. The one presenter record lives here.
#include "platform/terminal/terminal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/pc/escaped_text.h"
#include "platform/pc/pc.h"
#include "platform/pc/video_memory.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/signals.h"

namespace {

constexpr auto busy_present_interval = std::chrono::milliseconds(50);
constexpr auto busy_look_interval = std::chrono::milliseconds(10);

// TERM as a message shows it: escaped, so that nothing in it reaches the
// terminal as a control sequence, and a long value cut short.
std::string shown_term() {
    constexpr std::size_t longest = 60;
    const char* term = std::getenv("TERM");
    const std::string_view value = term == nullptr ? "" : term;
    const std::string shown = escaped_text(value.substr(0, longest));
    return value.size() > longest ? shown + "..." : shown;
}

// Why terminfo has no description: it has none by that name, or no name
// was given.
std::string unknown_type_problem() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        return "TERM is not set; set it to a terminal type terminfo has, such as xterm-256color";
    }
    return "TERM=" + shown_term() + " is not in terminfo; set TERM to a type it has, such as xterm-256color";
}

// Whether an errno value says that the process, or the system, has no
// descriptor left to give.
bool out_of_descriptors(int error) { return error == EMFILE || error == ENFILE; }

// What failed for want of a descriptor, and the system's reason.
std::string lacking_descriptors(const std::string& what, int error) {
    return what + " could not be opened: " + std::strerror(error);
}

// Why terminfo gave no description: when no descriptor is left to open
// one with (a duplicate of the terminal's is tried), that is why.
std::string description_problem(int tty) {
    const int probe = ::fcntl(tty, F_DUPFD_CLOEXEC, 0);
    const int error = errno;
    if (probe >= 0) {
        ::close(probe);
    } else if (out_of_descriptors(error)) {
        return lacking_descriptors("the description of the terminal (TERM=" + shown_term() + ")", error);
    }
    return unknown_type_problem();
}

TerminalPresenter terminal;

} // namespace

std::string TerminalPresenter::start(ScreenSize largest, bool colours, std::optional<Palette> palette, bool mouse) {
    largest_ = largest;
    std::setlocale(LC_CTYPE, "");
    ignore_stop_signal();
    if (const int error = modes_.open(); error != 0) {
        return out_of_descriptors(error) ? lacking_descriptors("the terminal (/dev/tty)", error)
                                         : "needs a terminal to show the document on";
    }
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        modes_.close();
        return unknown_type_problem();
    }
    if (!read_terminal_description(term, modes_.fd(), description_)) {
        std::string problem = description_problem(modes_.fd());
        modes_.close();
        return problem;
    }
    if (description_.cup.empty()) {
        modes_.close();
        return "the terminal (TERM=" + shown_term() + ") cannot place the cursor, which pel needs to show a screen";
    }
    // A new size and a continue after a stop must wake the wait for a key.
    news_ = watch_terminal_signals();
    if (news_ < 0) {
        const int error = errno;
        modes_.close();
        return "the pipe that tells of the terminal's new size could not be made: " + std::string(std::strerror(error));
    }
    // Keys typed from now on are not echoed.
    size_ = terminal_size();
    install_give_back_handlers();
    const bool mouse_reports = mouse && !description_.mouse_mode.empty();
    modes_.report_mouse(mouse_reports);
    modes_.take(description_, size_.rows);
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    keys_.start(description_, utf8, mouse_reports);
    machine_screen_.emplace(utf8);
    const char* colorterm = std::getenv("COLORTERM");
    writer_.emplace(description_, colour_output(description_, colours, palette, colorterm == nullptr ? "" : colorterm));
    writer_->forget(size_.rows, size_.columns);

    const ScreenSize pc_size = pc_screen_size();
    pc_reset(3, pc_size.columns, static_cast<uint8_t>(std::clamp(pc_size.rows - 1, 0, 255)));
    pc.stdin_is_console = isatty(0) != 0;
    started_ = true;
    std::atexit([] { terminal.finish(); }); // an exit that skips the finish still gives the terminal back
    last_present_ = Clock::now();
    set_presenter(*this);
    return {};
}

// After the alternate screen the cursor is back where the shell left it,
// at the start of a line; without one the viewer's screen is cleared.
void TerminalPresenter::finish() {
    if (!started_) {
        return;
    }
    started_ = false;
    ignore_signal_keys();
    const std::string clear = description_.rmcup.empty() ? description_.clear : std::string();
    modes_.give_back(clear + machine_screen_->leftover_text());
}

ScreenSize TerminalPresenter::terminal_size() const {
    winsize size{};
    if (::ioctl(modes_.fd(), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        return {size.ws_col, size.ws_row};
    }
    return {description_.described_columns > 0 ? description_.described_columns : 80,
            description_.described_lines > 0 ? description_.described_lines : 24};
}

ScreenSize TerminalPresenter::pc_screen_size() const {
    return {std::min(size_.columns, largest_.columns), std::min(size_.rows, largest_.rows)};
}

// The machine's screen as it is now, after the scrolls it made, in one
// write. A new size of the machine's screen leaves nothing of the old one
// known on the terminal.
void TerminalPresenter::present() {
    if (screen_rows() != shown_rows_ || screen_columns() != shown_columns_) {
        shown_rows_ = screen_rows();
        shown_columns_ = screen_columns();
        scrolls_.drop();
        writer_->forget(size_.rows, size_.columns);
    }
    scrolls_.send(*writer_);
    const CursorWanted cursor{cursor_row(), cursor_column(), !cursor_hidden()};
    writer_->update(MachineScreen::cells(), machine_screen_->glyphs(), screen_rows(), screen_columns(), cursor);
    modes_.send(writer_->bytes());
    writer_->sent();
    last_present_ = Clock::now();
}

void TerminalPresenter::window_scrolled(int top, int left, int bottom, int right, int lines) {
    if (screen_rows() != shown_rows_ || screen_columns() != shown_columns_) {
        return; // everything is sent anew
    }
    scrolls_.add(*writer_, screen_columns(), top, left, bottom, right, lines);
}

void TerminalPresenter::rows_scrolled_most(int top, int bottom) {
    if (writer_) {
        writer_->prefer_region(top, bottom);
    }
}

// The terminal's input has ended: it hung up.
void TerminalPresenter::take_keys(bool wait, int document, int timeout_ms) {
    typed_.clear();
    if (!keys_.take(modes_.fd(), news_, wait, *pc.code_page, typed_, document, timeout_ms)) {
        give_back_and_end(SIGHUP);
    }
    pc.type_ahead.insert(pc.type_ahead.end(), typed_.begin(), typed_.end());
    take_news();
}

void TerminalPresenter::take_news() {
    const TerminalNews news = take_terminal_news();
    if (news.continued) {
        continued();
    }
    if (news.resized) {
        resized();
    }
}

// The new size is offered to the machine, which takes it when the viewer
// is ready for it; until then the screen keeps its size, and everything is
// sent again so that what fits on the terminal now is right. The wait for
// a key ends, so that a viewer waiting for a command can take it at once.
void TerminalPresenter::resized() {
    const ScreenSize now = terminal_size();
    size_ = now;
    writer_->forget(size_.rows, size_.columns);
    scrolls_.drop();
    modes_.prepare(description_, size_.rows);
    size_changed_ = true;
    offer_screen_size(pc_screen_size());
}

// Whoever had the terminal meanwhile may have left it in any mode and
// written anything on it: its modes are taken again and everything is
// sent anew.
void TerminalPresenter::continued() {
    if (modes_.take_again(description_, size_.rows)) {
        writer_->forget(size_.rows, size_.columns);
        scrolls_.drop();
        present();
    }
}

// While bytes of a key are waiting, the screen is not sent: nobody would
// see it before that key changes it, and a burst of keys is shown once, at
// its end. It is sent before the wait for a key that has not come. A new
// size of the terminal ends the wait too.
void TerminalPresenter::wait_for_key() { wait_for(-1); }

// A document that grows fast would have the screen sent after every piece
// of it: what reading drew is sent at most once an interval, the wait
// ending then to send it, and at once when a key drew it. No news, no
// timeout: a document that does not grow costs no wake-up.
void TerminalPresenter::wait_for_key_or_news(int news) { wait_for(news); }

namespace {

bool readable(int handle) {
    pollfd watch{.fd = handle, .events = POLLIN, .revents = 0};
    return handle >= 0 && ::poll(&watch, 1, 0) > 0;
}

} // namespace

void TerminalPresenter::wait_for(int document) {
    bool shown = false;
    size_changed_ = false;
    take_news();
    const bool drawn_by_reading = woken_by_news_;
    woken_by_news_ = false;
    while (pc.type_ahead.empty() && !size_changed_) {
        int timeout_ms = -1;
        if (!shown && KeyInput::bytes_waiting(modes_.fd()) == 0) {
            const auto due = last_present_ + busy_present_interval;
            const Clock::time_point now = Clock::now();
            if (drawn_by_reading && now < due) {
                timeout_ms =
                    static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()) + 1;
            } else {
                present();
                shown = true;
            }
        }
        take_keys(true, document, timeout_ms);
        if (pc.type_ahead.empty() && readable(document)) {
            woken_by_news_ = true;
            return;
        }
    }
}

// The interval counts from the start too, so a document that loads within
// it reaches the terminal once, complete, rather than as a blank frame
// followed by its page. Keys typed while the program works are taken in
// every few milliseconds, so that they are served in order afterwards and
// an Esc is seen soon, yet the work is not slowed by asking the terminal
// after every piece of it.
void TerminalPresenter::busy() {
    const Clock::time_point now = Clock::now();
    if (now - last_look_ < busy_look_interval) {
        return;
    }
    last_look_ = now;
    if (now - last_present_ >= busy_present_interval) {
        present();
    }
    take_keys(false);
}

// The page is what a user waits for: shown as soon as it is complete, not
// when the interval since the start has passed; a long document's count
// goes on behind it.
void TerminalPresenter::first_page_complete() { present(); }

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

std::string terminal_start(ScreenSize largest, bool colours, std::optional<Palette> palette, bool mouse) {
    return terminal.start(largest, colours, palette, mouse);
}

void terminal_finish() { terminal.finish(); }
