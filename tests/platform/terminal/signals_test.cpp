// The crash handler gives the terminal back and then lets the crash take
// its course: the program dies of the same signal, or, in a build with
// AddressSanitizer or ThreadSanitizer, the sanitizer still reports it. Each crash happens in a
// child process; standard error stands in for the terminal.
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include "platform/terminal/signals.h"

namespace {

void crash_with_terminal(void (*crash)()) {
    prepare_give_back(STDERR_FILENO, termios{}, "terminal given back\n");
    install_give_back_handlers();
    crash();
}

// A store into a page that may not be touched: a fault no sanitizer check
// catches before it happens.
void fault() {
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

void segv_sent() { std::raise(SIGSEGV); }

void aborted() { std::abort(); }

// The sanitizer's name in its reports and the status it ends with.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
constexpr const char* sanitizer = "AddressSanitizer";
constexpr int sanitizer_status = 1;
#elif defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
constexpr const char* sanitizer = "ThreadSanitizer";
constexpr int sanitizer_status = 66;
#else
constexpr bool sanitized = false;
constexpr const char* sanitizer = "";
constexpr int sanitizer_status = 0;
#endif

TEST(CrashHandler, GivesTheTerminalBackAndLeavesTheCrashItsCourse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        void (*crash)();
        int signal_number;
        const char* sanitizer_report; // what a sanitizer says of it after its name, if it catches it
    };
    const Case cases[] = {
        {"a fault", fault, SIGSEGV, ": SEGV"},
        {"SIGSEGV sent", segv_sent, SIGSEGV, ": SEGV"},
        {"abort", aborted, SIGABRT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (sanitized && c.sanitizer_report != nullptr) {
            EXPECT_EXIT(crash_with_terminal(c.crash), testing::ExitedWithCode(sanitizer_status),
                        std::string("terminal given back\n(.|\n)*") + sanitizer + c.sanitizer_report);
        } else {
            EXPECT_EXIT(crash_with_terminal(c.crash), testing::KilledBySignal(c.signal_number),
                        "terminal given back\n");
        }
    }
}

} // namespace
