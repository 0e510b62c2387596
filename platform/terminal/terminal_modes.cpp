#include "platform/terminal/terminal_modes.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/terminal/signals.h"

namespace {

// Bytes come as they are typed, one at least a read, nothing done to them
// on the way in or out: no echo, no signal keys, no flow control, line
// feeds not turned into CR LF.
termios raw_settings(termios settings) {
    settings.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    settings.c_oflag &= ~tcflag_t(OPOST);
    settings.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    settings.c_cflag |= CS8;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    return settings;
}

} // namespace

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return; // the terminal has gone: its hang-up ends the program
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

int TerminalModes::open() {
    fd_ = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd_ >= 0 && tcgetattr(fd_, &saved_) == 0) {
        return 0;
    }
    const int error = errno;
    close();
    return error;
}

void TerminalModes::close() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = -1;
}

// The mouse's reports off, plain looks, a visible cursor, the keypad in its normal mode, the whole
// screen as scrolling region, and the normal screen back (or, without an
// alternate screen, the cursor on a fresh line at the bottom). Back on the
// normal screen the cursor goes to the start of its line: keys typed before
// the program took the terminal were echoed there, and what comes next
// writes over them.
void TerminalModes::prepare(const TerminalDescription& d, int rows) {
    give_back_bytes_ =
        (mouse_ ? expand(d.mouse_mode, 0) : std::string()) + d.sgr0 + d.cnorm + d.rmkx + expand(d.csr, 0, rows - 1);
    if (!d.rmcup.empty()) {
        give_back_bytes_ += d.rmcup + (d.cr.empty() ? std::string("\r") : d.cr);
    } else {
        give_back_bytes_ += expand(d.cup, rows - 1, 0) + "\r\n";
    }
    prepare_give_back(fd_, saved_, taking_bytes_ + give_back_bytes_);
}

// The bytes that take the screen wait for the first screen, and go in its
// write: each write to a terminal costs as much as a screen's bytes. Until
// they have gone, giving the terminal back sends them first, so that what
// gives it back always follows them.
void TerminalModes::take(const TerminalDescription& d, int rows) {
    taking_bytes_ = d.smcup + d.smkx + (mouse_ ? expand(d.mouse_mode, 1) : std::string());
    prepare(d, rows);
    const termios raw = raw_settings(saved_);
    tcsetattr(fd_, TCSADRAIN, &raw);
}

void TerminalModes::send(std::string_view screen) {
    if (taking_bytes_.empty()) {
        write_all(fd_, screen);
        return;
    }
    write_all(fd_, taking_bytes_ + std::string(screen));
    taking_bytes_.clear();
    prepare_give_back(fd_, saved_, give_back_bytes_);
}

bool TerminalModes::take_again(const TerminalDescription& d, int rows) {
    if (tcgetpgrp(fd_) != getpgrp()) {
        return false;
    }
    take(d, rows);
    return true;
}

void TerminalModes::give_back(std::string_view after) {
    forget_give_back();
    write_all(fd_, taking_bytes_ + give_back_bytes_);
    taking_bytes_.clear();
    tcsetattr(fd_, TCSADRAIN, &saved_);
    write_all(fd_, after);
    close();
}
