// The search's record: its text, and whether it is on.
#pragma once

#include <array>
#include <cstdint>

struct SearchState {
    std::array<char, 80> search_text{}; // the text F2 took, NUL-terminated
    bool search_active = false;         // while a search is on: occurrences highlighted, F3 finds more
};

extern SearchState search;

// The search on or off: `search_active`, and whether every page drawn from
// now on highlights the search text.
void set_search_active(bool on);
// The search back to its values at program start: no text, off.
void reset_search();
