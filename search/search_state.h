// The search's record: its text, whether it is on, and whether letters
// match in either case.
#pragma once

#include <array>
#include <cstdint>

#include "document/text_match.h"

struct SearchState {
    std::array<char, 80> search_text{}; // the text F2 took, NUL-terminated
    bool search_active = false;         // while a search is on: occurrences highlighted, F3 finds more
    // -i: the code page's small letters, by which a text without capitals
    // matches its letters in either case; nullptr: byte for byte.
    const SmallLetters* small_letters = nullptr;
};

extern SearchState search;

// The search on or off: `search_active`, and whether every page drawn from
// now on highlights the search text.
void set_search_active(bool on);
// The search back to its values at program start: no text, off, byte for
// byte.
void reset_search();
// Searches from now on match the letters of a text without capitals in
// either case, by the code page's `small_letters`; nullptr: byte for byte.
// The command line's choice (-i), made before start-up.
void search_in_either_case(const SmallLetters* small_letters);
// How the search text is compared now: byte for byte, or, when letters
// match in either case and it holds no capital, folded to small letters.
TextMatch search_match();
