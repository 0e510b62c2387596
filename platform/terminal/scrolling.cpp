// The machine's scrolls on the terminal. A scroll of rows as wide as the
// screen becomes the terminal's own scroll within a scroll region (bytes
// sent just before the refresh, as the library has no way to take them
// into its own output), and the curses screens (what is wanted, what is
// shown) move with it, so that the refresh sends only the rows brought in
// instead of working the scroll out again by comparing rows. Scrolls of the
// same rows between two presentings add up to one; a scroll of every row of
// the region is no scroll at all.
// The region stays set from one scroll to the next where nothing written
// could move the cursor across its edges.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <utility>

#include "platform/pc/pc.h"
#include "platform/pc/video_memory.h"
#include "platform/terminal/presenter.h"

// Curses sets the whole screen as scroll region when it takes the terminal.
void TerminalPresenter::choose_scrolling() {
    set_region_ = terminal_capability("csr");
    scroll_up_ = terminal_capability("ind");
    scroll_down_ = terminal_capability("ri");
    scroll_up_by_ = terminal_capability("indn");
    scroll_down_by_ = terminal_capability("rin");
    save_cursor_ = terminal_capability("sc");
    restore_cursor_ = terminal_capability("rc");
    move_cursor_ = terminal_capability("cup");
    // Where writing the last cell of a row moves the cursor on, writing the
    // region's bottom row would scroll it.
    region_kept_ = tigetflag("am") <= 0 || tigetflag("xenl") > 0;
    region_top_ = 0;
    region_bottom_ = LINES - 1;
}

bool TerminalPresenter::can_scroll(int by) const {
    const bool many = !(by > 0 ? scroll_up_by_ : scroll_down_by_).empty();
    const bool one = !(by > 0 ? scroll_up_ : scroll_down_).empty();
    return !set_region_.empty() && !save_cursor_.empty() && !restore_cursor_.empty() && (many || one);
}

// The shadow moves with the rows at once; the rows brought in are not
// known until they are sent.
void TerminalPresenter::window_scrolled(int top, int left, int bottom, int right, int by) {
    fit_shadow();
    if (left != 0 || right != screen_columns() - 1 || bottom >= LINES || by == 0 || !can_scroll(by)) {
        return; // the rows that changed are found and sent as any others
    }
    if (scroll_.by != 0 && (scroll_.top != top || scroll_.bottom != bottom)) {
        send_scroll();
    }
    const size_t row_bytes = static_cast<size_t>(screen_columns()) * 2;
    const auto row_at = [&](int row) { return shadow_.data() + static_cast<size_t>(row) * row_bytes; };
    const int height = bottom - top + 1;
    const int moved = std::max(height - std::abs(by), 0);
    const int from = by > 0 ? top + (height - moved) : top;
    const int to = by > 0 ? top : top + (height - moved);
    std::memmove(row_at(to), row_at(from), static_cast<size_t>(moved) * row_bytes);
    std::memmove(&stale_rows_[static_cast<size_t>(to)], &stale_rows_[static_cast<size_t>(from)],
                 static_cast<size_t>(moved));
    const int brought_in = by > 0 ? top + moved : top;
    std::fill_n(stale_rows_.begin() + brought_in, height - moved, 1);

    scroll_ = {top, bottom, scroll_.by + by};
    if (std::abs(scroll_.by) >= height) {
        scroll_.by = 0; // every row is sent anew
    }
}

void TerminalPresenter::send_scroll() {
    const Scroll s = std::exchange(scroll_, Scroll{});
    if (s.by == 0) {
        return;
    }
    set_region(s.top, s.bottom);
    const int count = std::abs(s.by);
    const std::string& many = s.by > 0 ? scroll_up_by_ : scroll_down_by_;
    if (!many.empty()) {
        own_bytes_ += tiparm(many.c_str(), count); // the cursor stays where it is
    } else {
        own_bytes_ += save_cursor_;
        own_bytes_ += tiparm(move_cursor_.c_str(), s.by > 0 ? s.bottom : s.top, 0);
        for (int k = 0; k < count; ++k) {
            own_bytes_ += s.by > 0 ? scroll_up_ : scroll_down_;
        }
        own_bytes_ += restore_cursor_;
    }
    // The rows of the curses screens move as the terminal's did; none of
    // them is to be compared or sent again for it.
    for (WINDOW* window : {stdscr, newscr, curscr}) {
        wsetscrreg(window, s.top, s.bottom);
        scrollok(window, TRUE);
        wscrl(window, s.by);
        scrollok(window, FALSE);
        wsetscrreg(window, 0, getmaxy(window) - 1);
        wtouchln(window, s.top, s.bottom - s.top + 1, 0);
    }
}

// Setting the region moves the cursor home on most terminals; it is put
// back where curses left it.
void TerminalPresenter::set_region(int top, int bottom) {
    if (top == region_top_ && bottom == region_bottom_) {
        return;
    }
    own_bytes_ += save_cursor_;
    own_bytes_ += tiparm(set_region_.c_str(), top, bottom);
    own_bytes_ += restore_cursor_;
    region_top_ = top;
    region_bottom_ = bottom;
}

// Written before the library's own: its buffer was emptied by the last
// refresh.
void TerminalPresenter::send_own_bytes() {
    if (own_bytes_.empty()) {
        return;
    }
    [[maybe_unused]] const ssize_t written = ::write(fileno(output_), own_bytes_.data(), own_bytes_.size());
    own_bytes_.clear();
}

// Curses moves the cursor down by a newline and up by a step that stops at
// the region's edge: written rows below the region, or the cursor shown
// anywhere, could cross an edge, and the whole screen is the region again.
void TerminalPresenter::give_region_back(bool rows_below_region, bool cursor_shown) {
    const bool whole = region_top_ == 0 && region_bottom_ == LINES - 1;
    if (whole || (region_kept_ && !rows_below_region && !cursor_shown)) {
        return;
    }
    if (!can_scroll(1) && !can_scroll(-1)) {
        region_top_ = 0;
        region_bottom_ = LINES - 1;
        return;
    }
    set_region(0, LINES - 1);
}
