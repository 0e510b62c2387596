// The terminal presenter's input: keys the terminal sends become PC
// keystrokes in the type-ahead buffer; the end of the terminal's input
// ends the program as a hang-up does.
#include <cerrno>
#include <csignal>
#include <cwchar>
#include <poll.h>
#include <sys/ioctl.h>

#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/signals.h"

namespace {

constexpr int first_taught_key = KEY_MAX + 0x1000; // clear of the codes the library gives extended keys
constexpr int escape_delay_ms = 25;
constexpr wint_t broken_character = 0xFFFD; // no PC key types it

// The rest of a UTF-8 character whose first byte has come. A terminal sends
// the bytes of a character together, so they are waited for no longer than
// the rest of an escape sequence. A byte that cannot continue the character
// is left for the next read; the broken character itself types nothing.
wint_t utf8_character(int lead) {
    if (lead < 0x80) {
        return static_cast<wint_t>(lead);
    }
    const int extra = lead >= 0xF5 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
    if (extra < 0) {
        return broken_character;
    }
    auto character = static_cast<wint_t>(lead & (0x3F >> extra));
    wtimeout(stdscr, escape_delay_ms);
    for (int i = 0; i < extra; ++i) {
        const int next = wgetch(stdscr);
        if (next == ERR) {
            return broken_character;
        }
        if (next >= KEY_MIN || (next & 0xC0) != 0x80) {
            ungetch(next);
            return broken_character;
        }
        character = (character << 6) | static_cast<wint_t>(next & 0x3F);
    }
    return character;
}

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
            taught_keys_[code] = raw.key;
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

bool TerminalPresenter::take_input(bool wait, int escape_delay) {
    set_escdelay(escape_delay);
    wtimeout(stdscr, wait ? -1 : 0);
    wint_t key = 0;
    errno = 0;
    const int kind = next_input(key);
    if (kind == ERR) {
        if (wait && errno != EINTR && hung_up()) {
            give_back_and_exit(SIGHUP); // the terminal's input has ended: it hung up
        }
        return false;
    }
    if (kind == KEY_CODE_YES && key == KEY_RESIZE) {
        resized();
    } else if (kind == KEY_CODE_YES) {
        push(decode(static_cast<int>(key)));
    } else if (key == 0x1B) { // ESC: the Esc key, or the start of a sequence
        take_escape();
    } else {
        push(pc_key_for_character(static_cast<char32_t>(key), *pc.code_page));
    }
    return true;
}

// The next character or named key, in the manner of wget_wch. The bytes
// are read one by one and put together here: given bytes that form no
// character, the library waits for ever for the rest (outside UTF-8), or
// takes the first of them up again with every byte typed after it, so that
// no key reaches the program any more (in UTF-8).
int TerminalPresenter::next_input(wint_t& key) {
    const int c = wgetch(stdscr);
    if (c == ERR) {
        return ERR;
    }
    if (c >= KEY_MIN) {
        key = static_cast<wint_t>(c);
        return KEY_CODE_YES;
    }
    if (utf8_) {
        key = utf8_character(c);
        return OK;
    }
    const wint_t character = btowc(c);
    key = character == WEOF ? broken_character : character; // a byte the locale has no character for
    return OK;
}

bool TerminalPresenter::hung_up() const {
    pollfd tty{.fd = fileno(input_), .events = POLLIN, .revents = 0};
    return ::poll(&tty, 1, 0) > 0 && (tty.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Esc alone is Esc. A character that arrived together with it was typed
// with Alt; a named key after it (some terminals' Alt) is dropped, so that
// keys held with Alt do nothing.
void TerminalPresenter::take_escape() {
    wtimeout(stdscr, 0);
    wint_t next = 0;
    const int kind = next_input(next);
    if (kind == ERR) {
        push(pc_key::escape);
    } else if (kind == KEY_CODE_YES && next == KEY_RESIZE) {
        push(pc_key::escape);
        resized();
    } else if (kind != KEY_CODE_YES) {
        if (const auto key = pc_key_for_character(static_cast<char32_t>(next), *pc.code_page)) {
            push(alt_pc_key(*key));
        }
    }
}

void TerminalPresenter::push(std::optional<uint16_t> key) {
    if (key) {
        pc.type_ahead.push_back(*key);
    }
}

std::optional<uint16_t> TerminalPresenter::decode(int curses_key) const {
    if (const auto key = pc_key_for_curses_key(curses_key)) {
        return key;
    }
    if (const auto taught = taught_keys_.find(curses_key); taught != taught_keys_.end()) {
        return taught->second;
    }
    return std::nullopt;
}
