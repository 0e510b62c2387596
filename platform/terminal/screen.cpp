// The terminal presenter's output: the rows of video memory that changed
// since the last presenting go to the curses screen, their changed cells
// only, and the cursor follows the BIOS. Scrolls are in scrolling.cpp.
#include <algorithm>
#include <cstring>

#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_memory.h"
#include "platform/terminal/presenter.h"

// A colour pair is made the first time a cell needs it: a page uses a few
// of the 255, and making them all costs the library a search tree of pairs.
cchar_t TerminalPresenter::cell_character(uint16_t cell) {
    const CellLook look = cell_look(high(cell), depth_);
    if (look.pair != 0 && !pairs_made_[static_cast<size_t>(look.pair)]) {
        const PairColours colours = pair_colours(look.pair, depth_);
        init_extended_pair(look.pair, colours.foreground, colours.background);
        pairs_made_[static_cast<size_t>(look.pair)] = true;
    }
    const wchar_t text[2] = {look.blank ? L' ' : shown_[low(cell)], L'\0'};
    const attr_t attributes = (look.bold ? A_BOLD : A_NORMAL) | (look.reverse ? A_REVERSE : A_NORMAL);
    int pair = look.pair;
    cchar_t character{};
    setcchar(&character, text, attributes, 0, &pair);
    return character;
}

// Rows that differ from the shadow (one comparison a row) go into the
// curses screen, their changed cells in runs, after the scroll not yet
// sent; one refresh sends what changed. Only what fits on the terminal as
// it is now is written. Video memory is read in one copy: cell by cell, the
// geometry would be worked out from the BIOS data anew for each of them.
void TerminalPresenter::present() {
    fit_shadow();
    follow_code_page();
    const int width = screen_columns();
    const int rows = std::min(screen_rows(), LINES);
    const int columns = std::min(width, COLS);
    const size_t row_bytes = static_cast<size_t>(width) * 2;
    video_.resize(static_cast<size_t>(screen_rows()) * row_bytes);
    copy_from_video(screen_segment(), video_.data(), static_cast<int>(video_.size()));
    send_scroll();
    bool rows_below_region = false;
    for (int row = 0; row < rows; ++row) {
        const size_t at = static_cast<size_t>(row) * row_bytes;
        const bool stale = stale_rows_[static_cast<size_t>(row)] != 0;
        if (!stale && std::memcmp(&shadow_[at], &video_[at], row_bytes) == 0) {
            continue;
        }
        present_row(row, columns, stale);
        std::memcpy(&shadow_[at], &video_[at], row_bytes);
        stale_rows_[static_cast<size_t>(row)] = 0;
        rows_below_region = rows_below_region || row > region_bottom_;
    }
    give_region_back(rows_below_region, cursor_shown());
    send_own_bytes();
    place_cursor();
    curses_ahead_ = false;
    last_present_ = Clock::now();
}

// The cells of one row that differ from the shadow, all of them when the
// terminal's row is not known, in runs.
void TerminalPresenter::present_row(int row, int columns, bool stale) {
    const size_t first = static_cast<size_t>(row) * static_cast<size_t>(screen_columns()) * 2;
    const uint8_t* now = &video_[first];
    const uint8_t* known = &shadow_[first];
    run_.clear();
    int run_start = 0;
    const auto send_run = [&] {
        if (!run_.empty()) {
            mvwadd_wchnstr(stdscr, row, run_start, run_.data(), static_cast<int>(run_.size()));
            run_.clear();
        }
    };
    for (int column = 0; column < columns; ++column) {
        const auto at = static_cast<size_t>(column) * 2;
        if (!stale && now[at] == known[at] && now[at + 1] == known[at + 1]) {
            send_run();
            continue;
        }
        if (run_.empty()) {
            run_start = column;
        }
        run_.push_back(cell_character(word(now[at + 1], now[at])));
    }
    send_run();
}

// Whether the BIOS shows the cursor: not when its shape's start line has
// bit 5, nor where it lies off the terminal.
bool TerminalPresenter::cursor_shown() const {
    return !cursor_hidden() && cursor_row() < std::min(screen_rows(), LINES) &&
           cursor_column() < std::min(screen_columns(), COLS);
}

// The cursor as the BIOS keeps it, where it is, or hidden.
void TerminalPresenter::place_cursor() {
    if (!cursor_shown()) {
        curs_set(0);
        leaveok(stdscr, TRUE); // no cursor movement is sent after the cells
        wrefresh(stdscr);
        return;
    }
    leaveok(stdscr, FALSE);
    wmove(stdscr, cursor_row(), cursor_column());
    wrefresh(stdscr);
    curs_set(1);
}

// The machine's text mode has taken a new size: nothing of the old screen
// is known to be on the terminal any more, a scroll of the old rows not yet
// sent is void, and what lies beside the new screen is blank.
void TerminalPresenter::fit_shadow() {
    const auto bytes = static_cast<size_t>(screen_rows()) * static_cast<size_t>(screen_columns()) * 2;
    if (shadow_.size() == bytes && shadow_columns_ == screen_columns()) {
        return;
    }
    shadow_.assign(bytes, 0);
    shadow_columns_ = screen_columns();
    stale_rows_.assign(static_cast<size_t>(screen_rows()), 1);
    scroll_ = Scroll{};
    werase(stdscr);
}

// The new size is offered to the machine, which takes it when the viewer
// is ready for it; until then the screen keeps its size, and everything is
// sent again so that what fits on the terminal now is right. The wait for
// a key ends, so that a viewer waiting for a command can take it at once.
void TerminalPresenter::resized() {
    werase(stdscr);
    clearok(curscr, TRUE);
    scroll_ = Scroll{};
    region_top_ = region_bottom_ = -1;
    std::fill(stale_rows_.begin(), stale_rows_.end(), 1);
    prepare_signals();
    curses_ahead_ = true;
    size_changed_ = true;
    offer_screen_size(pc_screen_size());
}
