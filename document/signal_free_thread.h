// The threads that count and search a large document beside the program's
// own take no signal: signals go to the program's thread, whose handlers
// and waits expect them.
#pragma once

#include <csignal>
#include <pthread.h>
#include <thread>
#include <utility>

// A thread running `work` with every signal blocked; the caller's mask is
// as it was afterwards, also when the thread cannot be started.
template <class Work, class... Arguments> std::thread start_signal_free_thread(Work&& work, Arguments&&... arguments) {
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    struct MaskBack {
        const sigset_t& mask;
        ~MaskBack() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
    } mask_back{before};
    return std::thread(std::forward<Work>(work), std::forward<Arguments>(arguments)...);
}
