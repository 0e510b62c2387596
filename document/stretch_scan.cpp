// A stretch is looked through a window of `large_search_window` bytes at
// a time, each window held in the processor's cache while it is looked
// through. The second thread waits on a count of the stretches asked of
// it and tells that it is done by a count of its own, so that handing one
// over costs no lock; it sleeps in the system while it has none.
#include "document/stretch_scan.h"

#include <algorithm>

#include "document/document.h"
#include "document/document_bytes.h"

#if !defined(__EMSCRIPTEN__)
#include <atomic>
#include <sched.h>
#include <thread>

#include "document/signal_free_thread.h"
#endif

namespace {

constexpr std::size_t default_stretch = std::size_t{4} << 20;
std::size_t stretch = default_stretch;

using ByteReader = std::size_t (*)(uint64_t offset, uint8_t* out, std::size_t count);

StretchFound scan_stretch_with(const Scan& scan, uint64_t from, uint64_t to, uint64_t size, SearchWindow& window,
                               ByteReader read) {
    const std::size_t reach = scan.reach();
    uint64_t at = from;
    while (at < to) {
        if (at < window.start || at >= window.start + window.usable) {
            const auto wanted =
                static_cast<std::size_t>(std::min<uint64_t>({window.bytes.size(), to - at + reach, size - at}));
            window.start = at;
            window.got = read(at, window.bytes.data(), wanted);
            window.came_short = window.got < wanted;
            // A window that ends within the scan's reach may cut a hit or
            // a character: the next starts where that one would.
            const bool last = window.came_short || at + window.got == size;
            window.usable = last || window.got <= reach ? window.got : window.got - reach;
        }
        const uint8_t* const bytes = window.bytes.data();
        const uint8_t* const limit = bytes + std::min<uint64_t>(window.usable, to - window.start);
        const uint8_t* const candidate = first_candidate(bytes + (at - window.start), limit, bytes + window.got, scan);
        if (candidate < limit) {
            return {window.start + static_cast<uint64_t>(candidate - bytes), to};
        }
        at = window.start + static_cast<uint64_t>(limit - bytes);
        if (window.came_short && at == window.start + window.got) {
            return {at, at};
        }
    }
    return {to, to};
}

#if !defined(__EMSCRIPTEN__)

// The second thread and the stretch it was given.
struct LookAhead {
    std::thread thread;            // running while `started`
    bool started = false;          // the thread runs
    std::atomic<uint32_t> asked{}; // the stretches asked of it so far
    std::atomic<uint32_t> done{};  // those it has looked through
    bool ending = false;           // the next ask ends the thread rather than giving a stretch
    const Scan* scan = nullptr;    // what to look for in the stretch
    uint64_t from = 0;             // where the stretch starts
    uint64_t to = 0;               // where it ends
    uint64_t size = 0;             // the document's bytes
    StretchFound found{};          // what it found there, once `done` tells so
    SearchWindow window;           // the thread's own
};

LookAhead ahead;

// Whether the process may run on more than one processor.
bool second_processor() {
    static const bool second = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
    }();
    return second;
}

void look_ahead_loop() {
    uint32_t seen = 0;
    for (;;) {
        ahead.asked.wait(seen, std::memory_order_acquire);
        seen = ahead.asked.load(std::memory_order_acquire);
        if (ahead.ending) {
            return;
        }
        // Bytes kept from the last stretch are of another scan.
        ahead.window.usable = 0;
        ahead.window.bytes.resize(large_search_window + ahead.scan->reach() + 1);
        ahead.found =
            scan_stretch_with(*ahead.scan, ahead.from, ahead.to, ahead.size, ahead.window, read_document_bytes_aside);
        ahead.done.store(seen, std::memory_order_release);
        ahead.done.notify_one();
    }
}

void start_thread() {
    ahead.thread = start_signal_free_thread(look_ahead_loop);
    ahead.started = true;
}

void ask(uint32_t count) {
    ahead.asked.store(count, std::memory_order_release);
    ahead.asked.notify_one();
}

#endif

} // namespace

std::size_t search_stretch() { return stretch; }

void set_search_stretch(std::size_t bytes) { stretch = bytes; }

StretchFound scan_stretch(const Scan& scan, uint64_t from, uint64_t to, uint64_t size, SearchWindow& window) {
    return scan_stretch_with(scan, from, to, size, window, read_document_bytes);
}

#if !defined(__EMSCRIPTEN__)

bool start_looking_ahead(const Scan& scan, uint64_t from, uint64_t to, uint64_t size) {
    if (!second_processor()) {
        return false;
    }
    if (!ahead.started) {
        start_thread();
    }
    ahead.scan = &scan;
    ahead.from = from;
    ahead.to = to;
    ahead.size = size;
    ask(ahead.asked.load(std::memory_order_relaxed) + 1);
    return true;
}

bool looked_ahead_yet() {
    return ahead.done.load(std::memory_order_acquire) == ahead.asked.load(std::memory_order_relaxed);
}

StretchFound looked_ahead() {
    const uint32_t asked = ahead.asked.load(std::memory_order_relaxed);
    for (uint32_t done = ahead.done.load(std::memory_order_acquire); done != asked;
         done = ahead.done.load(std::memory_order_acquire)) {
        ahead.done.wait(done, std::memory_order_acquire);
    }
    return ahead.found;
}

void end_looking_ahead() {
    if (!ahead.started) {
        return;
    }
    ahead.ending = true;
    ask(ahead.asked.load(std::memory_order_relaxed) + 1);
    ahead.thread.join();
    ahead.started = false;
    ahead.ending = false;
    ahead.asked.store(0);
    ahead.done.store(0);
    ahead.window = {};
}

#else

bool start_looking_ahead(const Scan&, uint64_t, uint64_t, uint64_t) { return false; }

bool looked_ahead_yet() { return true; }

StretchFound looked_ahead() { return {}; }

void end_looking_ahead() {}

#endif
