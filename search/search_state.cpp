// The search's record, and its reset to the values of program start.
#include "search/search_state.h"

SearchState search;

void reset_search() { search = SearchState{}; }
