// A thread beside the program's takes none of the signals its handlers
// wait for, and starting it leaves the caller's mask as it was.
#include <csignal>
#include <gtest/gtest.h>
#include <pthread.h>

#include "document/signal_free_thread.h"

namespace {

bool blocked_here(int signal_number) {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, signal_number) == 1;
}

TEST(SignalFreeThread, BlocksEverySignalThereAndNoneHere) {
    const int signals[] = {SIGWINCH, SIGTERM, SIGINT, SIGHUP, SIGCONT, SIGTSTP};
    bool blocked_there[std::size(signals)] = {};
    std::thread thread = start_signal_free_thread([&] {
        for (std::size_t i = 0; i < std::size(signals); ++i) {
            blocked_there[i] = blocked_here(signals[i]);
        }
    });
    thread.join();
    for (std::size_t i = 0; i < std::size(signals); ++i) {
        SCOPED_TRACE(signals[i]);
        EXPECT_TRUE(blocked_there[i]);
        EXPECT_FALSE(blocked_here(signals[i]));
    }
}

} // namespace
