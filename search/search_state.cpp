// The search's record, and its reset to the values of program start.
#include "search/search_state.h"

#include "viewport/viewport.h"

SearchState search;

void set_search_active(bool on) {
    search.search_active = on;
    highlight_on_pages(on ? search_match() : TextMatch{});
}

void reset_search() {
    search = SearchState{};
    highlight_on_pages(TextMatch{});
}

void search_in_either_case(const SmallLetters* small_letters) { search.small_letters = small_letters; }

TextMatch search_match() { return match_for(search.search_text.data(), search.small_letters); }
