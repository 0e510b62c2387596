// The search commands. The search is `search` of search/search_state.h:
// its text, and whether it is on; while it is on, every page drawn shows
// its text highlighted (the viewport paints it).
#pragma once

// F2: asks for the search text in a box over the page, then shows the first
// line from the top line on that holds it, with every occurrence on the page
// highlighted; when none does, says so and the search is off.
void ask_search();
// F3: shows the next line below the top line that holds the search text, or
// says there is none and leaves the view; nothing while the search is off.
void find_next();
// F4: the search off, and the page drawn again from the top line without
// highlights; nothing while the search is off.
void search_off();
