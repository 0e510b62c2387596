// The steps of a large document's reading between keys, and what each
// changes on the screen. The page moves only for a growing document whose
// last line was on it, so that its new lines scroll into view; otherwise
// it stays where the user put it, and is drawn again only when it was not
// full, while the title's total grows.
#include "control/arrivals.h"

#include <algorithm>
#include <cstdint>

#include "console/display.h"
#include "control/frame.h"
#include "document/document.h"
#include "document/following.h"
#include "document/loader.h"
#include "popups/popups.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

constexpr int16_t text_area_top = 2;

// Whether the view follows the end of a growing document: the last line
// was on the page after the last command. What arrives leaves it so, also
// while a file cut short is empty for a moment.
bool follows_end = true;

// What arrived while the help panel was shown, to be drawn once it has
// gone.
bool unseen = false;             // the document changed meanwhile
int64_t unseen_lines_before = 0; // its lines when it first did
bool unseen_followed = false;    // a growing document's last line was then in view
bool unseen_read_again = false;  // the document was read again from its start meanwhile

// The rows of the text area: the page's height once the document fills it.
int16_t text_rows() { return std::max<int16_t>(1, static_cast<int16_t>(screen.last_row - 3)); }

bool end_in_view() { return view.bottom_line >= document_lines() - 1; }

// The screen after the document went from `lines_before` lines to what it
// has now; `followed`: the view goes to its end.
void show_arrivals(int64_t lines_before, bool followed, bool page_changed) {
    draw_status_row();
    const int64_t lines = document_lines();
    if (lines == lines_before && !page_changed) {
        return;
    }
    const bool page_was_short = view.page_height < text_rows();
    fit_view(text_rows());
    if (followed) {
        view_from_end();
    } else {
        set_top_line(view.top_line);
    }
    if (followed || page_was_short || page_changed) {
        draw_page(text_area_top);
    }
    view.total_shown = lines;
    draw_title_fields();
}

} // namespace

NewsWatch document_watch() {
    const ArrivalWatch watch = followed_watch();
    return {watch.handle, watch.now};
}

void take_document_news() {
    const int64_t lines_before = document_lines();
    const bool followed = loader.growing && follows_end;
    const bool read_again = take_followed_news();
    if (help_shown != 0) {
        if (!unseen) {
            unseen = true;
            unseen_lines_before = lines_before;
            unseen_followed = followed;
        }
        unseen_read_again = unseen_read_again || read_again;
        return;
    }
    show_arrivals(lines_before, followed, read_again);
}

void catch_up_on_arrivals() {
    if (!unseen) {
        return;
    }
    unseen = false;
    unseen_read_again = false;
    show_arrivals(unseen_lines_before, unseen_followed, true);
}

void view_from_end() { set_top_line(std::max<int64_t>(0, document_lines() - view.page_height)); }

void note_where_the_view_is() { follows_end = end_in_view(); }

void reset_arrivals() {
    follows_end = true;
    unseen = false;
    unseen_read_again = false;
}
