// The index keeps the low 32 bits of each end in pages of 65536 lines, and
// apart the few lines from which on the high bits change: a document
// passes a 4 GiB boundary rarely, so a short list tells those bits for any
// line. Pages are added as the count grows and never moved, so that
// growing costs no copy and the memory in use is the lines' alone.
#include "document/line_index.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int page_shift = 16;
constexpr int64_t page_lines = int64_t{1} << page_shift;

struct HighBits {
    int64_t first_line; // the first line whose end has these high bits
    uint32_t high;      // the ends' bits 32 to 63
};

struct LineIndex {
    std::vector<std::unique_ptr<uint32_t[]>> pages; // the low bits of the ends, page by page
    std::vector<HighBits> highs;                    // where the high bits change, in line order
    int64_t lines = 0;
};

LineIndex table;

uint64_t line_end(int64_t i) {
    const auto after = std::upper_bound(table.highs.begin(), table.highs.end(), i,
                                        [](int64_t line, const HighBits& h) { return line < h.first_line; });
    const uint64_t high = after == table.highs.begin() ? 0 : std::prev(after)->high;
    const uint32_t low =
        table.pages[static_cast<std::size_t>(i >> page_shift)][static_cast<std::size_t>(i & (page_lines - 1))];
    return high << 32 | low;
}

} // namespace

bool note_line_end(uint64_t end) {
    const auto slot = static_cast<std::size_t>(table.lines & (page_lines - 1));
    const bool new_page = static_cast<std::size_t>(table.lines >> page_shift) == table.pages.size();
    const auto high = static_cast<uint32_t>(end >> 32);
    const bool new_high = table.highs.empty() ? high != 0 : table.highs.back().high != high;
    if (new_page || new_high) {
        try {
            if (new_high) {
                table.highs.reserve(table.highs.size() + 1);
            }
            if (new_page) {
                table.pages.reserve(table.pages.size() + 1);
                table.pages.push_back(std::make_unique<uint32_t[]>(static_cast<std::size_t>(page_lines)));
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (new_high) {
            table.highs.push_back({table.lines, high});
        }
    }
    table.pages.back()[slot] = static_cast<uint32_t>(end);
    ++table.lines;
    return true;
}

bool note_line_ends(const uint64_t* ends, std::size_t count) {
    for (std::size_t k = 0; k < count;) {
        // The ends that go into the page in use with its high bits, at once;
        // the first end of a page or of new high bits goes the long way.
        const auto slot = static_cast<std::size_t>(table.lines & (page_lines - 1));
        const bool new_page = static_cast<std::size_t>(table.lines >> page_shift) == table.pages.size();
        const uint64_t high = table.highs.empty() ? 0 : table.highs.back().high;
        if (new_page || ends[k] >> 32 != high) {
            if (!note_line_end(ends[k])) {
                return false;
            }
            ++k;
            continue;
        }
        uint32_t* const page = table.pages.back().get();
        const std::size_t room = std::min(count - k, static_cast<std::size_t>(page_lines) - slot);
        std::size_t n = 0;
        while (n < room && ends[k + n] >> 32 == high) {
            page[slot + n] = static_cast<uint32_t>(ends[k + n]);
            ++n;
        }
        table.lines += static_cast<int64_t>(n);
        k += n;
    }
    return true;
}

void amend_last_line_end(uint64_t end) {
    --table.lines;
    if (!table.highs.empty() && table.highs.back().first_line == table.lines) {
        table.highs.pop_back();
    }
    // The page of the line taken back has room for it again.
    note_line_end(end);
}

int64_t indexed_lines() { return table.lines; }

uint64_t indexed_line_start(int64_t i) { return i == 0 ? 0 : line_end(i - 1); }

int64_t indexed_line_at(uint64_t offset) {
    int64_t low = 0;
    int64_t high = table.lines;
    while (low < high) {
        const int64_t middle = low + (high - low) / 2;
        if (line_end(middle) > offset) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

uint64_t line_index_bytes() {
    return table.pages.size() * static_cast<uint64_t>(page_lines) * sizeof(uint32_t) +
           table.highs.capacity() * sizeof(HighBits);
}

void reset_line_index() { table = LineIndex{}; }
