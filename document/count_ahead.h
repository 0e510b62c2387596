// A large file's lines counted ahead: while the document's count reads the
// first half between keys, a thread of its own counts the second, from the
// first line that starts past the middle, and then stretches before it
// that the document's count has not come to, into indexes of their own
// that are then joined to the document's. A stream has no middle, and a file that
// is followed no end; neither is counted ahead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// What the count ahead has come to.
enum class Ahead {
    none,     // nothing is counted ahead
    counting, // its lines are being counted still
    counted,  // its lines have been joined to the document's index
    failed,   // it stopped short (a read that failed, memory): the document's count goes on from where it began
};

// Starts counting ahead the lines of the file on `handle`, of `length`
// bytes, whose count has started and read `read_so_far` of them, when it
// is long enough to gain by it and a line starts past its middle.
void start_counting_ahead(int handle, uint64_t length, uint64_t read_so_far);
// Where the count ahead began, which the document's count goes no further
// than; the file's length when nothing is counted ahead.
uint64_t counted_ahead_from(uint64_t length);
// The document's count, at `from`, would read its next step up to
// `wanted_end`: where it may read up to, which the count ahead will then
// not take.
uint64_t reserve_step(uint64_t from, uint64_t wanted_end);
// Once the document's count has come to where the count ahead began:
// waits for it at most `wait_ms` milliseconds, and when it has counted,
// joins its lines to the document's index, and gives the last bytes it
// read, the file's last, in `tail` (`tail_length` of them). The count
// ahead is over unless it is still counting.
Ahead join_counted_ahead(int wait_ms, std::array<uint8_t, 64>& tail, std::size_t& tail_length);
// The count ahead stopped, and forgotten.
void stop_counting_ahead();
