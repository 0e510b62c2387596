#include "platform/terminal/key_input.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/terminal/keys.h"

namespace {

// A terminal sends the bytes of one key together; what has not come this
// long after the rest is not part of it.
constexpr int escape_delay_ms = 25;

} // namespace

void KeyInput::start(const TerminalDescription& description, bool utf8, bool mouse) {
    described_ = description.keys;
    table_.clear();
    assembly_.utf8 = utf8;
    assembly_.mouse_reports = mouse;
}

int KeyInput::bytes_waiting(int tty) {
    int count = 0;
    return ::ioctl(tty, FIONREAD, &count) == 0 ? count : 0;
}

// What is there now; false at the end of the terminal's input.
bool KeyInput::read_some(int tty, const CodePage& code_page, std::vector<uint16_t>& keys) {
    std::array<char, 256> bytes{};
    const int waiting = bytes_waiting(tty);
    if (waiting == 0) {
        pollfd input{.fd = tty, .events = POLLIN, .revents = 0};
        if (::poll(&input, 1, 0) <= 0 || (input.revents & POLLIN) == 0) {
            return (input.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
        }
    }
    const ssize_t n = ::read(tty, bytes.data(), bytes.size());
    if (n <= 0) {
        return n < 0 && (errno == EINTR || errno == EAGAIN);
    }
    assemble_keys(assembly_, table_, code_page, std::string_view(bytes.data(), static_cast<size_t>(n)), false, keys,
                  add_mouse_report_keys);
    return true;
}

// An ESC with nothing behind it is the Esc key, taken at once rather than
// after the delay; anything else held waits that long for the rest.
bool KeyInput::take(int tty, int news, bool wait, const CodePage& code_page, std::vector<uint16_t>& keys, int document,
                    int timeout_ms) {
    if (table_.empty()) {
        table_ = key_table(described_);
    }
    if (wait && !assembly_.holding() && bytes_waiting(tty) == 0) {
        std::array<pollfd, 3> inputs = {pollfd{.fd = tty, .events = POLLIN, .revents = 0},
                                        pollfd{.fd = news, .events = POLLIN, .revents = 0},
                                        pollfd{.fd = document, .events = POLLIN, .revents = 0}};
        // A descriptor of -1 is passed over.
        if (::poll(inputs.data(), inputs.size(), timeout_ms) <= 0 || inputs[0].revents == 0) {
            return true; // news, the document's, the time, or a signal: the caller looks and asks again
        }
    }
    if (!read_some(tty, code_page, keys)) {
        return false;
    }
    while (assembly_.holding()) {
        const bool lone_escape =
            (assembly_.held == "\x1b" || (assembly_.held.empty() && assembly_.after_escape)) && assembly_.missing == 0;
        if (bytes_waiting(tty) == 0) {
            pollfd input{.fd = tty, .events = POLLIN, .revents = 0};
            if (lone_escape || ::poll(&input, 1, escape_delay_ms) <= 0) {
                assemble_keys(assembly_, table_, code_page, {}, true, keys, add_mouse_report_keys);
                break;
            }
        }
        if (!read_some(tty, code_page, keys)) {
            return false;
        }
    }
    return true;
}
