// The terminal's give-back bytes and saved line settings, kept where a
// signal handler can use them with nothing but write() and tcsetattr(),
// and what each signal does while the program has the terminal and while
// it gives it back.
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

constexpr std::array<int, 5> crash_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The handlers the crash handler replaced (a sanitizer's, or the default),
// in the order of crash_signals.
std::array<struct sigaction, crash_signals.size()> replaced_crash_handlers{};

void give_back() {
    if (give_back_tty < 0) {
        return;
    }
    // Nothing more can be done if these fail: the program is ending.
    [[maybe_unused]] const ssize_t written = ::write(give_back_tty, give_back_bytes.data(), give_back_length);
    ::tcsetattr(give_back_tty, TCSANOW, &saved_settings);
}

// The terminal is given back, and the crash takes the course it would have
// taken without this handler: the handler it replaced is put back (so that
// a sanitizer still reports the crash, its own way), and once this handler
// returns, a fault happens again at the same instruction; a signal that was
// sent rather than caused is sent again, to be taken when this one ends.
void on_crash(int signal_number, siginfo_t* info, void*) {
    give_back();
    const auto* const slot = std::find(crash_signals.begin(), crash_signals.end(), signal_number);
    sigaction(signal_number, &replaced_crash_handlers[static_cast<size_t>(slot - crash_signals.begin())], nullptr);
    if (info->si_code <= 0) {
        ::raise(signal_number);
    }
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

void ignore(int signal_number) {
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigaction(signal_number, &ignored, nullptr);
}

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

void ignore_stop_signal() { ignore(SIGTSTP); }

void install_give_back_handlers() {
    struct sigaction ending {};
    ending.sa_handler = give_back_and_exit;
    sigfillset(&ending.sa_mask);
    for (const int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        sigaction(s, &ending, nullptr);
    }
    struct sigaction crash {};
    crash.sa_sigaction = on_crash;
    crash.sa_flags = SA_SIGINFO;
    for (size_t i = 0; i < crash_signals.size(); ++i) {
        sigaction(crash_signals[i], &crash, &replaced_crash_handlers[i]);
    }
}

void ignore_signal_keys() {
    for (const int s : {SIGINT, SIGQUIT, SIGTSTP}) {
        ignore(s);
    }
}
