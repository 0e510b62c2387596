// The thread counts with the document's rules (`count_lines`) into a
// `LineEnds` of its own and reads the file apart from the program's reads
// (`dos_read_at_apart`); it shares nothing with the program's thread but
// its record, whose state goes across by an atomic and a condition. The
// web page has no threads: there nothing is counted ahead.
#include "document/count_ahead.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

#include "document/count_masks.h"
#include "document/document_bytes.h"
#include "document/large_count.h"
#include "document/line_index.h"
#include "platform/pc/dos_files.h"

namespace {

// A file shorter than this is counted as quickly as a thread is started.
constexpr uint64_t shortest_counted_ahead = uint64_t{32} << 20;
constexpr std::size_t piece_size = std::size_t{1} << 20;
// The first line past the middle is looked for this far.
constexpr std::size_t middle_reach = std::size_t{64} << 10;

struct CountAhead {
    int handle = -1;                // the file's
    uint64_t from = 0;              // where the count starts: a line's start
    uint64_t to = 0;                // the file's length
    LineEnds ends;                  // the lines counted, their first place at `from`
    StretchCount stretch;           // the count
    std::array<uint8_t, 64> tail{}; // the last bytes read
    std::size_t tail_length = 0;    // how many
    std::atomic<bool> stop{false};  // the program asks it to stop
    std::atomic<Ahead> state{Ahead::counting};
    std::mutex mutex;              // for `ended`
    std::condition_variable ended; // told when `state` is no longer counting
#if !defined(__EMSCRIPTEN__)
    std::thread thread;
#endif
};

// The count ahead, stopped on the way out: a thread must not outlive the
// program's records.
class AheadHolder {
  public:
    ~AheadHolder() { stop_counting_ahead(); }
    std::unique_ptr<CountAhead> count;
};

AheadHolder holder;

void end_count(CountAhead& c, Ahead state) {
    const std::lock_guard<std::mutex> lock(c.mutex);
    c.state = state;
    c.ended.notify_all();
}

// On the thread: the file from `from` to its end, the last piece holding
// its last byte.
void count_to_end(CountAhead& c) {
    std::vector<uint8_t> piece;
    try {
        piece.resize(piece_size);
    } catch (const std::bad_alloc&) {
        end_count(c, Ahead::failed);
        return;
    }
    LineCount& count = c.stretch.count;
    for (uint64_t at = c.from; at < c.to;) {
        if (c.stop) {
            end_count(c, Ahead::failed);
            return;
        }
        const auto wanted = static_cast<std::size_t>(std::min<uint64_t>(c.to - at, piece.size()));
        const std::size_t got = dos_read_at_apart(c.handle, at, piece.data(), wanted);
        if (got < wanted) {
            end_count(c, Ahead::failed);
            return;
        }
        count_lines(count, piece.data(), got, at, at + got == c.to);
        if (count.assembly.stopped) {
            end_count(c, Ahead::failed);
            return;
        }
        at += got;
        c.tail_length = std::min(got, c.tail.size());
        std::memcpy(c.tail.data(), piece.data() + got - c.tail_length, c.tail_length);
    }
    end_count(c, Ahead::counted);
}

// The first line that starts at or past the middle of the file, near it;
// 0 for none.
uint64_t line_past_middle(uint64_t length) {
    const uint64_t middle = length / 2;
    std::vector<uint8_t> bytes(middle_reach);
    const std::size_t got = read_document_bytes(middle - 1, bytes.data(), bytes.size());
    const auto* lf = static_cast<const uint8_t*>(std::memchr(bytes.data(), '\n', got));
    return lf == nullptr ? 0 : middle + static_cast<uint64_t>(lf - bytes.data());
}

} // namespace

void start_counting_ahead(int handle, uint64_t length) {
    stop_counting_ahead();
#if !defined(__EMSCRIPTEN__)
    if (length < shortest_counted_ahead) {
        return;
    }
    const uint64_t from = line_past_middle(length);
    if (from == 0 || from >= length) {
        return;
    }
    try {
        holder.count = std::make_unique<CountAhead>();
        CountAhead& c = *holder.count;
        c.handle = handle;
        c.from = from;
        c.to = length;
        c.ends.keeps_places = true;
        c.ends.places.push_back({0, from});
        c.ends.last_end = from;
        start_stretch_count(c.stretch, from, c.ends);
        choose_count_instructions();
        c.thread = std::thread(count_to_end, std::ref(c));
    } catch (const std::exception&) {
        holder.count.reset();
    }
#else
    static_cast<void>(handle);
    static_cast<void>(length);
#endif
}

uint64_t counted_ahead_from(uint64_t length) {
    const CountAhead* const c = holder.count.get();
    return c != nullptr ? c->from : length;
}

Ahead join_counted_ahead(int wait_ms, std::array<uint8_t, 64>& tail, std::size_t& tail_length) {
    if (holder.count == nullptr) {
        return Ahead::none;
    }
    CountAhead& c = *holder.count;
    {
        std::unique_lock<std::mutex> lock(c.mutex);
        c.ended.wait_for(lock, std::chrono::milliseconds(wait_ms), [&c] { return c.state != Ahead::counting; });
    }
    Ahead state = c.state;
    if (state == Ahead::counting) {
        return state;
    }
    if (state == Ahead::counted && !append_line_ends(document_line_ends(), c.ends)) {
        state = Ahead::failed;
    }
    if (state == Ahead::counted) {
        tail = c.tail;
        tail_length = c.tail_length;
    }
    stop_counting_ahead();
    return state;
}

void stop_counting_ahead() {
    CountAhead* const c = holder.count.get();
    if (c == nullptr) {
        return;
    }
    c->stop = true;
#if !defined(__EMSCRIPTEN__)
    if (c->thread.joinable()) {
        c->thread.join();
    }
#endif
    holder.count.reset();
}
