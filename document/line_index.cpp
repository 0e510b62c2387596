// The document's index keeps its places in a deque, which grows without
// moving what it holds, so that growing costs no copy. A line between two
// places is found by counting the stretch between them again
// (`recount_lines`); the last few stretches counted are kept, so that a
// page and its highlighting count each stretch once.
#include "document/line_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>

#include "document/large_count.h"

namespace {

LineEnds fresh_document_index() {
    LineEnds index;
    index.keeps_places = true;
    index.places.push_back({0, 0});
    return index;
}

LineEnds document = fresh_document_index();

// The stretch from one place to the next, or from the last to the last
// line noted, counted again.
struct Stretch {
    std::size_t place = 0;       // the place it starts at
    int64_t lines = 0;           // its lines; 0 for none counted
    uint64_t end = 0;            // where its last line ends
    LineEnds ends;               // the ends of its lines
    std::vector<int64_t> before; // for each of the runs of `ends`, the stretch's lines before it
};

constexpr std::size_t stretches_kept = 4;
std::array<Stretch, stretches_kept> stretches;
std::size_t next_stretch = 0; // the one to count into next

// A place for the line after the last, once one is due and `end`, where
// the last line ends, is an offset no line before ended at.
bool place_after_last(LineEnds& ends, uint64_t end) {
    if (ends.lines - ends.places.back().line < place_spacing || end <= ends.last_end) {
        return true;
    }
    try {
        ends.places.push_back({ends.lines, end});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The lines of the stretch from place `p` on, and where it ends.
void stretch_bounds(std::size_t p, int64_t& lines, uint64_t& end) {
    if (p + 1 < document.places.size()) {
        lines = document.places[p + 1].line - document.places[p].line;
        end = document.places[p + 1].offset;
    } else {
        lines = document.lines - document.places[p].line;
        end = document.last_end;
    }
}

// The stretch from place `p` on, counted again unless it is kept. The
// count from the bytes may miss the last line, which the document's end
// completed without an LF, or note it before the end, and a document
// changed on disc since may give other lines: the stretch keeps the lines
// the index has, its last line and any missing ending at its end.
const Stretch& stretch_from(std::size_t p) {
    int64_t lines = 0;
    uint64_t end = 0;
    stretch_bounds(p, lines, end);
    for (const Stretch& kept : stretches) {
        if (kept.lines > 0 && kept.place == p && kept.lines == lines && kept.end == end) {
            return kept;
        }
    }
    Stretch& s = stretches[next_stretch];
    next_stretch = (next_stretch + 1) % stretches_kept;
    s.place = p;
    s.lines = lines;
    s.end = end;
    s.ends = LineEnds{};
    recount_lines(document.places[p].offset, end, s.ends);
    s.before.clear();
    int64_t counted = 0;
    std::vector<EndRun>& runs = s.ends.runs;
    std::size_t kept_runs = 0;
    for (; kept_runs < runs.size() && counted < lines; ++kept_runs) {
        runs[kept_runs].lines = std::min(runs[kept_runs].lines, lines - counted);
        s.before.push_back(counted);
        counted += runs[kept_runs].lines;
    }
    runs.resize(kept_runs);
    if (counted < lines) {
        runs.push_back({end, lines - counted});
        s.before.push_back(counted);
    } else if (lines > 0 && runs.back().end != end) {
        // The document's end completed the last line after the wrap had
        // noted it, as it would the line its last byte completes.
        --runs.back().lines;
        if (runs.back().lines == 0) {
            runs.pop_back();
            s.before.pop_back();
        }
        s.before.push_back(lines - 1);
        runs.push_back({end, 1});
    }
    return s;
}

// The place found last: lines are most often asked for near the one
// before, in its stretch or the next.
std::size_t last_place = 0;

// The last place whose `field` is at most `key`: near the place found
// last first, then among them all.
template <class Key> std::size_t place_at_or_before(Key key, Key Place::*field) {
    const auto& places = document.places;
    for (const std::size_t p : {last_place, last_place + 1}) {
        if (p < places.size() && places[p].*field <= key && (p + 1 == places.size() || key < places[p + 1].*field)) {
            return last_place = p;
        }
    }
    const auto after = std::upper_bound(places.begin(), places.end(), key,
                                        [field](Key wanted, const Place& place) { return wanted < place.*field; });
    return last_place = static_cast<std::size_t>(after - places.begin()) - 1;
}

// The place whose stretch holds line i, which is below the lines noted.
std::size_t place_of_line(int64_t i) { return place_at_or_before(i, &Place::line); }

// The last place at or before `offset`.
std::size_t place_of_offset(uint64_t offset) { return place_at_or_before(offset, &Place::offset); }

// Where line i ends; i is below the lines noted.
uint64_t line_end(int64_t i) {
    const std::size_t p = place_of_line(i);
    const Stretch& s = stretch_from(p);
    const int64_t k = i - document.places[p].line;
    const auto run = std::upper_bound(s.before.begin(), s.before.end(), k) - s.before.begin() - 1;
    return s.ends.runs[static_cast<std::size_t>(run)].end;
}

} // namespace

LineEnds& document_line_ends() { return document; }

bool note_line_end(LineEnds& ends, uint64_t end) {
    if (ends.keeps_places) {
        // The line after this one starts at `end`.
        ++ends.lines;
        if (!place_after_last(ends, end)) {
            --ends.lines;
            return false;
        }
    } else {
        try {
            if (!ends.runs.empty() && ends.runs.back().end == end) {
                ++ends.runs.back().lines;
            } else {
                ends.runs.push_back({end, 1});
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        ++ends.lines;
    }
    ends.last_end = end;
    return true;
}

bool note_line_ends(LineEnds& ends, const uint64_t* list, std::size_t count) {
    std::size_t k = 0;
    while (k < count) {
        // The ends before the line a place is due after go at once.
        const int64_t due = ends.keeps_places ? ends.places.back().line + place_spacing - 1 : ends.lines;
        const auto passed =
            static_cast<std::size_t>(std::clamp<int64_t>(due - ends.lines, 0, static_cast<int64_t>(count - k)));
        if (passed > 0) {
            ends.lines += static_cast<int64_t>(passed);
            ends.last_end = list[k + passed - 1];
            k += passed;
            continue;
        }
        if (!note_line_end(ends, list[k])) {
            return false;
        }
        ++k;
    }
    return true;
}

bool note_lines_of_lfs(LineEnds& ends, uint64_t base, uint64_t lfs) {
    const int64_t count = std::popcount(lfs);
    if (ends.keeps_places && ends.lines + count <= ends.places.back().line + place_spacing - 1) {
        ends.lines += count;
        ends.last_end = base + static_cast<uint64_t>(64 - std::countl_zero(lfs));
        return true;
    }
    for (; lfs != 0; lfs &= lfs - 1) {
        if (!note_line_end(ends, base + static_cast<uint64_t>(std::countr_zero(lfs)) + 1)) {
            return false;
        }
    }
    return true;
}

void amend_last_line_end(LineEnds& ends, uint64_t end) {
    if (ends.keeps_places) {
        Place& last = ends.places.back();
        if (last.line == ends.lines) {
            last.offset = end;
            ends.last_end = end;
            return;
        }
        // Memory running out only leaves this place out.
        place_after_last(ends, end);
    } else {
        EndRun& last = ends.runs.back();
        if (last.lines == 1) {
            last.end = end;
        } else {
            --last.lines;
            ends.runs.push_back({end, 1});
        }
    }
    ends.last_end = end;
}

bool append_line_ends(LineEnds& ends, const LineEnds& after) {
    const std::size_t places_before = ends.places.size();
    try {
        for (const Place& place : after.places) {
            if (place.line + ends.lines > ends.places.back().line) {
                ends.places.push_back({place.line + ends.lines, place.offset});
            }
        }
    } catch (const std::bad_alloc&) {
        ends.places.resize(places_before);
        return false;
    }
    if (after.lines > 0) {
        ends.lines += after.lines;
        ends.last_end = after.last_end;
    }
    return true;
}

int64_t indexed_lines() { return document.lines; }

uint64_t indexed_line_start(int64_t i) {
    if (i >= document.lines) {
        return document.last_end;
    }
    const std::size_t p = place_of_line(i);
    return document.places[p].line == i ? document.places[p].offset : line_end(i - 1);
}

int64_t indexed_line_at(uint64_t offset) {
    if (offset >= document.last_end) {
        return document.lines;
    }
    const std::size_t p = place_of_offset(offset);
    const Stretch& s = stretch_from(p);
    const auto& runs = s.ends.runs;
    const auto run =
        std::upper_bound(runs.begin(), runs.end(), offset, [](uint64_t at, const EndRun& r) { return at < r.end; }) -
        runs.begin();
    return static_cast<std::size_t>(run) < runs.size()
               ? document.places[p].line + s.before[static_cast<std::size_t>(run)]
               : document.places[p].line + s.lines;
}

uint64_t line_index_bytes() {
    // The deque's blocks hold 512 bytes each, the last one part-filled.
    uint64_t bytes = (document.places.size() * sizeof(Place) / 512 + 1) * 512;
    for (const Stretch& kept : stretches) {
        bytes += kept.ends.runs.capacity() * sizeof(EndRun) + kept.before.capacity() * sizeof(int64_t);
    }
    return bytes;
}

void reset_line_index() {
    document = fresh_document_index();
    stretches = {};
    next_stretch = 0;
    last_place = 0;
}
