// The search string, the forward search and the highlighting of every
// occurrence on the page. The search is `search` of search/search_state.h: its
// text, and whether it is on.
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
// Paints every occurrence of the search text on the lines in view in the
// highlight colour, within the columns shown but the last; only the
// attributes of those cells change, and the cursor is left behind the last
// occurrence painted.
void highlight_page();
