// The terminal presenter's output: the cells of video memory that changed
// since the last presenting go to the curses screen, scrolls of the text
// area become the terminal's own scrolling, and the cursor follows the BIOS.
#include <algorithm>

#include "platform/pc/pc.h"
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

// Every cell that differs from the shadow goes into the curses screen, row
// by row in runs, and one refresh sends what changed. Only what fits on the
// terminal as it is now is written. Video memory is read in one copy: cell
// by cell, the geometry would be worked out from the BIOS data anew for
// each of them.
void TerminalPresenter::present() {
    follow_code_page();
    const int width = screen_columns();
    const int rows = std::min(screen_rows(), LINES);
    const int columns = std::min(width, COLS);
    const auto cells = static_cast<size_t>(screen_rows()) * static_cast<size_t>(width);
    std::vector<uint8_t> bytes(cells * 2);
    copy_from_video(screen_segment(), bytes.data(), static_cast<int>(bytes.size()));
    std::vector<cchar_t> run;
    int run_start = 0;
    for (int row = 0; row < rows; ++row) {
        const auto send_run = [&] {
            if (!run.empty()) {
                mvwadd_wchnstr(stdscr, row, run_start, run.data(), static_cast<int>(run.size()));
                run.clear();
            }
        };
        for (int column = 0; column < columns; ++column) {
            const size_t at = static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column);
            uint32_t& known = shadow_[at];
            const uint16_t cell = word(bytes[2 * at + 1], bytes[2 * at]);
            if (known == cell) {
                send_run();
                continue;
            }
            known = cell;
            if (run.empty()) {
                run_start = column;
            }
            run.push_back(cell_character(cell));
        }
        send_run();
    }
    place_cursor();
    curses_ahead_ = false;
    last_present_ = Clock::now();
}

// The cursor as the BIOS keeps it: shown where it is when its shape's start
// line does not have bit 5 and it lies on the terminal, else hidden.
void TerminalPresenter::place_cursor() {
    const int row = peek8(bda_segment, bda_cursor_position + 1);
    const int column = peek8(bda_segment, bda_cursor_position);
    const bool hidden = (high(peek16(bda_segment, bda_cursor_shape)) & 0x20) != 0;
    const bool shown = !hidden && row < std::min(screen_rows(), LINES) && column < std::min(screen_columns(), COLS);
    if (!shown) {
        curs_set(0);
        leaveok(stdscr, TRUE); // no cursor movement is sent after the cells
        wrefresh(stdscr);
        return;
    }
    leaveok(stdscr, FALSE);
    wmove(stdscr, row, column);
    wrefresh(stdscr);
    curs_set(1);
}

// A window as wide as the screen is scrolled on the terminal too, and the
// shadow moves with it, so that only the rows brought in are sent again.
void TerminalPresenter::window_scrolled(int top, int left, int bottom, int right, int lines) {
    if (left != 0 || right != screen_columns() - 1 || bottom >= LINES || lines == 0) {
        return;
    }
    wsetscrreg(stdscr, top, bottom);
    scrollok(stdscr, TRUE);
    wscrl(stdscr, lines);
    scrollok(stdscr, FALSE);
    wsetscrreg(stdscr, 0, LINES - 1);

    const int columns = screen_columns();
    const auto at = [&](int row) { return shadow_.begin() + static_cast<ptrdiff_t>(row) * columns; };
    if (lines > 0) {
        std::copy(at(top + lines), at(bottom + 1), at(top));
        std::fill(at(bottom + 1 - lines), at(bottom + 1), unknown_cell);
    } else {
        std::copy_backward(at(top), at(bottom + 1 + lines), at(bottom + 1));
        std::fill(at(top), at(top - lines), unknown_cell);
    }
    curses_ahead_ = true;
}

// The geometry stays as it was at start; everything is sent again so that
// what fits on the terminal now is right.
void TerminalPresenter::resized() {
    wsetscrreg(stdscr, 0, LINES - 1);
    werase(stdscr);
    clearok(curscr, TRUE);
    std::fill(shadow_.begin(), shadow_.end(), unknown_cell);
    prepare_signals();
    curses_ahead_ = true;
}
