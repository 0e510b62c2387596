// The search's record, and its reset to the values of program start.
#include "search/search_state.h"

#include "viewport/viewport.h"

SearchState search;

void set_search_active(bool on) {
    search.search_active = on;
    highlight_on_pages(on ? search.search_text.data() : nullptr);
}

void reset_search() {
    search = SearchState{};
    highlight_on_pages(nullptr);
}
