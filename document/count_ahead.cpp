// The thread counts with the document's rules (`count_lines`) into indexes
// of its own and reads the file apart from the program's reads
// (`dos_read_at_apart`); it shares nothing with the program's thread but
// its record, whose state goes across under a mutex. The halves are not
// read alike fast (the page cache may hold one in smaller pieces than the
// other), so a thread that is done first takes a stretch more: from the
// first line past the middle of what the document's count has still to
// read, which then goes no further than that. The web page has no
// threads: there nothing is counted ahead.
#include "document/count_ahead.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <thread>

#include "document/signal_free_thread.h"
#endif

#include "document/count_masks.h"
#include "document/large_count.h"
#include "document/line_index.h"
#include "document/utf8_decoder.h"
#include "platform/pc/dos_files.h"

namespace {

// A stretch counted ahead, from a line's start to where the next stretch
// starts or to the file's end.
struct Stretch {
    uint64_t from = 0;                      // its start, where its first place is
    uint64_t to = 0;                        // its end
    LineEnds ends;                          // its lines
    std::unique_ptr<StretchCount> counting; // its count, while it runs
};

struct CountAhead {
    int handle = -1;        // the file's
    uint64_t length = 0;    // its length
    StretchReading reading; // how the document's count reads it
    // The stretches counted, in the order of the file: the thread puts
    // each new one in front.
    std::deque<Stretch> stretches;
    std::array<uint8_t, 64> tail{}; // the last bytes of the file
    std::size_t tail_length = 0;    // how many
    std::mutex mutex;               // for the fields below
    std::condition_variable ended;  // told when `state` is no longer counting
    uint64_t stop_at = 0;           // where the document's count stops: the first stretch's start
    uint64_t reserved = 0;          // the end of the bytes the document's count reads in its step
    bool stop = false;              // the program asks the thread to stop
    Ahead state = Ahead::counting;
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

#if !defined(__EMSCRIPTEN__)

// A file shorter than this is counted as quickly as a thread is started.
constexpr uint64_t shortest_counted_ahead = uint64_t{32} << 20;
constexpr std::size_t piece_size = std::size_t{1} << 20;
// A line's start is looked for this far past the place chosen.
constexpr std::size_t line_reach = std::size_t{64} << 10;
// No stretch more is taken while the document's count has less than this
// still to read.
constexpr uint64_t least_taken = uint64_t{16} << 20;

void end_count(CountAhead& c, Ahead state) {
    const std::lock_guard<std::mutex> lock(c.mutex);
    c.state = state;
    c.ended.notify_all();
}

bool asked_to_stop(CountAhead& c) {
    const std::lock_guard<std::mutex> lock(c.mutex);
    return c.stop;
}

// The first line that starts at or past `at`, near it; 0 for none.
uint64_t line_start_from(int handle, uint64_t at, std::vector<uint8_t>& bytes) {
    const std::size_t got = dos_read_at_apart(handle, at - 1, bytes.data(), std::min(bytes.size(), line_reach));
    const auto* lf = static_cast<const uint8_t*>(std::memchr(bytes.data(), '\n', got));
    return lf == nullptr ? 0 : at + static_cast<uint64_t>(lf - bytes.data());
}

// The stretch from `from` to `to` counted, a line's end at `to` unless
// that is the file's end; false when a read failed or memory ran out.
bool count_stretch(CountAhead& c, uint64_t from, uint64_t to, std::vector<uint8_t>& piece) {
    c.stretches.emplace_front();
    Stretch& s = c.stretches.front();
    s.from = from;
    s.to = to;
    s.ends.keeps_places = true;
    s.ends.places.push_back({0, from});
    s.ends.last_end = from;
    s.counting = std::make_unique<StretchCount>();
    start_stretch_count(*s.counting, from, s.ends, c.reading);
    LineCount& count = s.counting->count;
    for (uint64_t at = from; at < to;) {
        if (asked_to_stop(c)) {
            return false;
        }
        const auto wanted = static_cast<std::size_t>(std::min<uint64_t>(to - at, piece.size()));
        const std::size_t got = dos_read_at_apart(c.handle, at, piece.data(), wanted);
        if (got < wanted) {
            return false;
        }
        count_lines(count, piece.data(), got, at, at + got == c.length);
        if (count.assembly.stopped) {
            return false;
        }
        at += got;
        if (at == c.length) {
            c.tail_length = std::min(got, c.tail.size());
            std::memcpy(c.tail.data(), piece.data() + got - c.tail_length, c.tail_length);
        }
    }
    s.counting.reset();
    return true;
}

// Where the next stretch starts, once the document's count has been told
// to go no further: halfway through what it has still to read. 0 when it
// is too near its end, or no line starts there.
uint64_t take_stretch_before(CountAhead& c, uint64_t before, std::vector<uint8_t>& bytes) {
    uint64_t reserved = 0;
    {
        const std::lock_guard<std::mutex> lock(c.mutex);
        reserved = c.reserved;
    }
    if (before - reserved < least_taken) {
        return 0;
    }
    const uint64_t from = line_start_from(c.handle, reserved + (before - reserved) / 2, bytes);
    const std::lock_guard<std::mutex> lock(c.mutex);
    // The document's count may have gone on meanwhile, a step at a time.
    if (from == 0 || from >= before || from <= c.reserved) {
        return 0;
    }
    c.stop_at = from;
    return from;
}

// On the thread: the file from the first line past its middle to its end,
// then, for as long as it gains, a stretch more before the first.
void count_ahead(CountAhead& c) {
    std::vector<uint8_t> piece;
    try {
        piece.resize(piece_size);
        uint64_t from = c.stop_at;
        uint64_t to = c.length;
        while (from != 0) {
            if (!count_stretch(c, from, to, piece)) {
                end_count(c, Ahead::failed);
                return;
            }
            to = from;
            from = take_stretch_before(c, to, piece);
        }
    } catch (const std::bad_alloc&) {
        end_count(c, Ahead::failed);
        return;
    }
    end_count(c, Ahead::counted);
}

#endif

} // namespace

void start_counting_ahead(int handle, uint64_t length, uint64_t read_so_far) {
    stop_counting_ahead();
#if !defined(__EMSCRIPTEN__)
    if (length < shortest_counted_ahead) {
        return;
    }
    std::vector<uint8_t> bytes(line_reach);
    const uint64_t from = line_start_from(handle, length / 2, bytes);
    if (from == 0 || from >= length || from <= read_so_far + piece_size) {
        return;
    }
    try {
        holder.count = std::make_unique<CountAhead>();
        CountAhead& c = *holder.count;
        c.handle = handle;
        c.length = length;
        c.reading = document_stretch_reading();
        c.stop_at = from;
        c.reserved = read_so_far;
        choose_count_instructions();
        if (c.reading.decoded) {
            // The cells' table is otherwise filled a block at a time as
            // characters are first looked up, which two threads must not do.
            decoding_cells();
        }
        c.thread = start_signal_free_thread(count_ahead, std::ref(c));
    } catch (const std::exception&) {
        holder.count.reset();
    }
#else
    static_cast<void>(handle);
    static_cast<void>(length);
    static_cast<void>(read_so_far);
#endif
}

uint64_t counted_ahead_from(uint64_t length) {
    CountAhead* const c = holder.count.get();
    if (c == nullptr) {
        return length;
    }
    const std::lock_guard<std::mutex> lock(c->mutex);
    return c->stop_at;
}

uint64_t reserve_step(uint64_t from, uint64_t wanted_end) {
    CountAhead* const c = holder.count.get();
    if (c == nullptr) {
        return wanted_end;
    }
    const std::lock_guard<std::mutex> lock(c->mutex);
    c->reserved = std::max(from, std::min(wanted_end, c->stop_at));
    return c->reserved;
}

Ahead join_counted_ahead(int wait_ms, std::array<uint8_t, 64>& tail, std::size_t& tail_length) {
    CountAhead* const c = holder.count.get();
    if (c == nullptr) {
        return Ahead::none;
    }
    Ahead state = Ahead::counting;
    {
        std::unique_lock<std::mutex> lock(c->mutex);
        c->ended.wait_for(lock, std::chrono::milliseconds(wait_ms), [c] { return c->state != Ahead::counting; });
        state = c->state;
    }
    if (state == Ahead::counting) {
        return state;
    }
    if (state == Ahead::counted) {
        LineEnds& index = document_line_ends();
        const int64_t lines_before = index.lines;
        const uint64_t end_before = index.last_end;
        const std::size_t places_before = index.places.size();
        for (const Stretch& s : c->stretches) {
            if (!append_line_ends(index, s.ends)) {
                // The stretches joined go again: the document's count goes
                // on from where it stopped.
                index.places.resize(places_before);
                index.lines = lines_before;
                index.last_end = end_before;
                state = Ahead::failed;
                break;
            }
        }
        tail = c->tail;
        tail_length = c->tail_length;
    }
    stop_counting_ahead();
    return state;
}

void stop_counting_ahead() {
    CountAhead* const c = holder.count.get();
    if (c == nullptr) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(c->mutex);
        c->stop = true;
    }
#if !defined(__EMSCRIPTEN__)
    if (c->thread.joinable()) {
        c->thread.join();
    }
#endif
    holder.count.reset();
}
