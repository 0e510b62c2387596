// The terminal's give-back bytes and saved line settings, kept where a
// signal handler can use them with nothing but write() and tcsetattr().
#include "platform/terminal/signals.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <unistd.h>

namespace {

int give_back_tty = -1;
termios saved_settings{};
std::array<char, 512> give_back_bytes{};
size_t give_back_length = 0;

void give_back() {
    if (give_back_tty < 0) {
        return;
    }
    // Nothing more can be done if these fail: the program is ending.
    [[maybe_unused]] const ssize_t written = ::write(give_back_tty, give_back_bytes.data(), give_back_length);
    ::tcsetattr(give_back_tty, TCSANOW, &saved_settings);
}

// The handler was reset to the default: raised again, the signal ends the
// program its ordinary way once the handler returns.
void on_crash(int signal_number) {
    give_back();
    ::raise(signal_number);
}

// Changing what a handler reads must not be cut in two by that handler.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &previous_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_{};
};

} // namespace

void prepare_give_back(int tty, const termios& settings, std::string_view bytes) {
    const SignalsHeld held;
    give_back_length = std::min(bytes.size(), give_back_bytes.size());
    std::copy_n(bytes.begin(), give_back_length, give_back_bytes.begin());
    saved_settings = settings;
    give_back_tty = tty;
}

void forget_give_back() {
    const SignalsHeld held;
    give_back_tty = -1;
}

void give_back_and_exit(int signal_number) {
    give_back();
    ::_exit(128 + signal_number);
}

void install_give_back_handlers() {
    struct sigaction ending {};
    ending.sa_handler = give_back_and_exit;
    sigfillset(&ending.sa_mask);
    for (const int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        sigaction(s, &ending, nullptr);
    }
    struct sigaction crash {};
    crash.sa_handler = on_crash;
    crash.sa_flags = SA_RESETHAND;
    for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        sigaction(s, &crash, nullptr);
    }
}
