// The terminal's give-back bytes and saved line settings, kept where a
// signal handler can use them with nothing but write() and tcsetattr(),
// what each signal does while the program has the terminal and while it
// gives it back, and the news of a new size or a continue.
#include "platform/terminal/signals.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

int give_back_tty = -1;
termios saved_settings{};
std::array<char, 512> give_back_bytes{};
size_t give_back_length = 0;

constexpr std::array<int, 12> ending_signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGALRM,
                                                SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
constexpr std::array<int, 5> crash_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The handlers the crash handler replaced (a sanitizer's, or the default),
// in the order of crash_signals.
std::array<struct sigaction, crash_signals.size()> replaced_crash_handlers{};

std::array<int, 2> news_pipe = {-1, -1};
std::atomic<bool> resized{false};
std::atomic<bool> continued{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets them");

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

void on_news(int signal_number) {
    const int saved_errno = errno;
    (signal_number == SIGWINCH ? resized : continued) = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(news_pipe[1], &byte, 1);
    errno = saved_errno;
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

void handle(int signal_number, void (*handler)(int), bool all_held, int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    if (all_held) {
        sigfillset(&action.sa_mask);
    }
    sigaction(signal_number, &action, nullptr);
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

// The signal is sent again with its default action and let through: the
// program ends as that signal ends it. A core file of a viewer told to
// stop would only fill the disk.
void give_back_and_end(int signal_number) {
    give_back();
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    handle(signal_number, SIG_DFL, false);
    ::raise(signal_number);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signal_number); // a signal that does not end the program after all
}

void ignore_stop_signal() { handle(SIGTSTP, SIG_IGN, false); }

void install_give_back_handlers() {
    for (const int s : ending_signals) {
        handle(s, give_back_and_end, true);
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
        handle(s, SIG_IGN, false);
    }
}

int watch_terminal_signals() {
    if (news_pipe[0] < 0 && ::pipe2(news_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return -1;
    }
    // A read of the document under way goes on after the news.
    handle(SIGWINCH, on_news, false, SA_RESTART);
    handle(SIGCONT, on_news, false, SA_RESTART);
    return news_pipe[0];
}

TerminalNews take_terminal_news() {
    std::array<char, 64> drained{};
    while (::read(news_pipe[0], drained.data(), drained.size()) > 0) {
    }
    TerminalNews news;
    news.resized = resized.exchange(false);
    news.continued = continued.exchange(false);
    return news;
}
