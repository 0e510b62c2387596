// Looking through a stretch of a large document's bytes for a search's
// candidates, a window at a time, on this thread or, where the process may
// run on two processors, on a second thread while this one looks through
// the stretch before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/byte_scan.h"

// What a look through a stretch found.
struct StretchFound {
    uint64_t found;     // where the first candidate is; `looked_to` when there is none
    uint64_t looked_to; // where the look ended: the stretch's end, or where a read came short
};

// The bytes each thread looks through at a time, 4 MiB but where a test
// makes it less.
std::size_t search_stretch();
void set_search_stretch(std::size_t bytes);

// A window of the document's bytes, kept while the looking goes on in it.
struct SearchWindow {
    std::vector<uint8_t> bytes; // `large_search_window` and a scan's reach and one more
    uint64_t start = 0;         // where they start in the document
    std::size_t got = 0;        // the bytes read there
    std::size_t usable = 0;     // those in which a hit is seen whole
    bool came_short = false;    // fewer came than were asked for
};

// The first candidate of `scan` from `from` before `to` among the
// document's `size` bytes, read into `window` where it does not hold them.
StretchFound scan_stretch(const Scan& scan, uint64_t from, uint64_t to, uint64_t size, SearchWindow& window);

// The second thread looks through the stretch from `from` before `to`
// meanwhile, with `scan`, which lives until what it found is taken; false
// when there is no second thread to do it. Its reads note no failure:
// where one came short, this thread reads again.
bool start_looking_ahead(const Scan& scan, uint64_t from, uint64_t to, uint64_t size);
// Whether the second thread has looked through its stretch.
bool looked_ahead_yet();
// What the second thread found, once it has.
StretchFound looked_ahead();
// The second thread ends, once it has nothing to look through; the next
// look ahead starts another.
void end_looking_ahead();
