// A limit the machine does not tell is no limit; one already passed leaves
// no room.
#include "document/kept_bounds.h"

#include <algorithm>

namespace {

// Half of what is left under `limit` after `used`, so that the program
// keeps room for its own work beside what it keeps; 0 for no limit.
uint64_t room_under(uint64_t limit, uint64_t used) {
    if (limit == 0) {
        return 0;
    }
    return limit > used + 1 ? (limit - used) / 2 : 1;
}

} // namespace

uint64_t memory_bound(const MemoryFigures& figures) {
    uint64_t bound = figures.available / 4;
    for (const uint64_t room : {room_under(figures.address_space_limit, figures.address_space_used),
                                room_under(figures.group_limit, figures.group_used)}) {
        if (room != 0) {
            bound = bound == 0 ? room : std::min(bound, room);
        }
    }
    return bound;
}

bool leaves_tenth_free(uint64_t free, uint64_t total, uint64_t count) {
    return total == 0 || (free >= count && free - count >= total / 10);
}
