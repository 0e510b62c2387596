// The terminal presenter's input: keys the terminal sends become PC
// keystrokes in the type-ahead buffer; the end of the terminal's input
// ends the program as a hang-up does.
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/ioctl.h>

#include "platform/pc/pc.h"
#include "platform/terminal/key_assembly.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/signals.h"

namespace {

constexpr int first_taught_key = KEY_MAX + 0x1000; // clear of the codes the library gives extended keys
constexpr int escape_delay_ms = 25;

} // namespace

// Sequences the terminal description already names keep their key code and
// get the PC key of the sequence where the code has none; unnamed ones get
// a code of their own.
void TerminalPresenter::teach_keys() {
    int next_code = first_taught_key;
    for (const RawKeySequence& raw : raw_key_sequences()) {
        int code = key_defined(raw.sequence.c_str());
        if (code < 0) {
            continue; // the start of longer sequences the terminal sends: theirs to keep
        }
        if (code == 0) {
            code = next_code++;
            define_key(raw.sequence.c_str(), code);
        }
        if (!pc_key_for_curses_key(code)) {
            keys_.taught_keys[code] = raw.key;
        }
    }
}

// One keystroke from the terminal into the type-ahead buffer. False when
// none was there (without waiting) or the wait was interrupted.
//
// A terminal sends the bytes of one key together, so an ESC that arrives
// with nothing behind it is the Esc key, taken at once rather than after
// the escape delay in which curses waits for the rest of a sequence. To see
// what arrived, the wait for a key is done here.
bool TerminalPresenter::take_keystroke(bool wait) {
    int waiting = bytes_waiting();
    if (wait && waiting == 0) {
        if (take_input(false, escape_delay_ms)) {
            return true; // bytes curses took in earlier come first
        }
        if (!await_input()) {
            return false;
        }
        waiting = bytes_waiting();
    }
    return take_input(wait, waiting == 1 ? 0 : escape_delay_ms);
}

int TerminalPresenter::bytes_waiting() const {
    int count = 0;
    return ::ioctl(fileno(input_), FIONREAD, &count) == 0 ? count : 0;
}

// False when a signal (a resize) ended the wait; the caller asks again.
bool TerminalPresenter::await_input() const {
    pollfd tty{.fd = fileno(input_), .events = POLLIN, .revents = 0};
    return ::poll(&tty, 1, -1) >= 0 || errno != EINTR;
}

// The first item is waited for as asked; the rest of what it began comes
// together with it: the bytes of a character within the escape delay,
// what came with an ESC at once.
bool TerminalPresenter::take_input(bool wait, int escape_delay) {
    set_escdelay(escape_delay);
    wtimeout(stdscr, wait ? -1 : 0);
    errno = 0;
    const int item = wgetch(stdscr);
    if (item == ERR) {
        if (wait && errno != EINTR && hung_up()) {
            give_back_and_exit(SIGHUP); // the terminal's input has ended: it hung up
        }
        return false;
    }
    key_events_.clear();
    assemble_key(keys_, *pc.code_page, item, key_events_);
    while (keys_.missing > 0 || keys_.after_escape) {
        wtimeout(stdscr, keys_.missing > 0 ? escape_delay_ms : 0);
        assemble_key(keys_, *pc.code_page, wgetch(stdscr), key_events_);
    }
    for (const KeyEvent& event : key_events_) {
        if (event.resized) {
            resized();
        } else {
            pc.type_ahead.push_back(event.keystroke);
        }
    }
    return true;
}

bool TerminalPresenter::hung_up() const {
    pollfd tty{.fd = fileno(input_), .events = POLLIN, .revents = 0};
    return ::poll(&tty, 1, 0) > 0 && (tty.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
