// The search commands: F2 asks for the text and finds the first line from
// the top line that holds it, F3 the next below the top line, F4 stops.
#include <cstdint>

#include "document/document.h"
#include "popups/popups.h"
#include "search/search.h"
#include "search/search_state.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// The index of the first line from `start` that holds the search text, or
// the number of lines when none does.
int64_t scan_from(int64_t start) { return find_line_holding(search_match(), start); }

// The line number that shows line i at the top. A match on the last line
// is shown on the second text row, since the last line's own number is not
// a target that moves the view.
int64_t target_for(int64_t i) {
    const int64_t target_line = i + 1;
    return target_line == document_lines() ? i : target_line;
}

} // namespace

void ask_search() {
    ask_search_text(search.search_text.data(), static_cast<int16_t>(search.search_text.size()));
    const int64_t i = scan_from(view.top_line);
    if (i < document_lines()) {
        set_search_active(true);
        go_to_target(target_for(i));
    } else {
        set_target_line(target_for(i));
        set_search_active(false);
        report_not_found();
    }
}

void find_next() {
    if (!search.search_active) {
        return;
    }
    const int64_t i = scan_from(view.top_line + 1);
    if (i < document_lines()) {
        go_to_target(target_for(i));
    } else {
        set_target_line(target_for(i));
        report_not_found();
    }
}

void search_off() {
    if (!search.search_active) {
        return;
    }
    set_search_active(false);
    go_to_target(view.top_line + 1);
}
