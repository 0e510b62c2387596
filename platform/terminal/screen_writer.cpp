// How an update is worked out. The cursor's place is known after every
// byte sent but where the terminal's own rules would leave it in doubt:
// after the last column (where a wrap may be pending), after the region is
// set (most terminals then go home, not all), and after the terminal was
// away. A move from a place not known is a full cursor address.
#include "platform/terminal/screen_writer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Rewriting more cells than this to move right is never the shortest way.
constexpr int longest_rewrite = 12;

std::string repeated(const std::string& piece, int count) {
    std::string bytes;
    for (int k = 0; k < count; ++k) {
        bytes += piece;
    }
    return bytes;
}

// The shorter of two ways, an empty text standing for none.
void keep_shorter(std::string& best, bool& found, std::string candidate, bool possible = true) {
    if (possible && (!found || candidate.size() < best.size())) {
        best = std::move(candidate);
        found = true;
    }
}

Cell cell_at(const uint8_t* cells, int index) {
    const auto at = 2 * static_cast<size_t>(index);
    return {cells[at], cells[at + 1]};
}

} // namespace

void append_glyph(std::string& bytes, char32_t glyph) {
    if (glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0) || glyph > 0x10FFFF || (glyph >= 0xD800 && glyph < 0xE000)) {
        glyph = U'?';
    }
    if (glyph < 0x80) {
        bytes += static_cast<char>(glyph);
    } else if (glyph < 0x800) {
        bytes += static_cast<char>(0xC0 | (glyph >> 6));
        bytes += static_cast<char>(0x80 | (glyph & 0x3F));
    } else if (glyph < 0x10000) {
        bytes += static_cast<char>(0xE0 | (glyph >> 12));
        bytes += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (glyph & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (glyph >> 18));
        bytes += static_cast<char>(0x80 | ((glyph >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (glyph & 0x3F));
    }
}

ScreenWriter::ScreenWriter(const TerminalDescription& description, ColourOutput colours)
    : terminal_(description), colours_(std::move(colours)) {}

void ScreenWriter::forget(int rows, int columns) {
    terminal_rows_ = rows;
    terminal_columns_ = columns;
    // Room for a whole screen's bytes at once, about two a cell.
    bytes_.reserve(2 * static_cast<size_t>(rows) * static_cast<size_t>(columns));
    cleared_ = true;
    shadow_.clear();
    unknown_.clear();
    rows_ = columns_ = 0;
    cursor_row_ = cursor_column_ = unknown;
    region_top_ = region_bottom_ = unknown;
    pen_.reset();
    cursor_shown_.reset();
}

void ScreenWriter::prefer_region(int top, int bottom) {
    preferred_top_ = top;
    preferred_bottom_ = bottom;
}

// The terminal's own colours, the region the rows preferred (or the whole
// screen), nothing on it.
void ScreenWriter::clear_screen() {
    cleared_ = false;
    set_pen(Pen{});
    region_top_ = 0;
    region_bottom_ = terminal_rows_ - 1;
    // Without a way to set one, the region is always the whole screen; a
    // region scrolls only where the terminal scrolls within one.
    if (!terminal_.csr.empty()) {
        const bool scrolls_in_region =
            (!terminal_.ind.empty() || !terminal_.indn.empty()) && (!terminal_.ri.empty() || !terminal_.rin.empty());
        if (scrolls_in_region && preferred_top_ >= 0 && preferred_top_ < preferred_bottom_ &&
            preferred_bottom_ < terminal_rows_) {
            region_top_ = preferred_top_;
            region_bottom_ = preferred_bottom_;
        }
        bytes_ += expand(terminal_.csr, region_top_, region_bottom_);
    }
    cursor_row_ = cursor_column_ = unknown;
    if (!terminal_.clear.empty()) {
        bytes_ += terminal_.clear;
        cursor_row_ = cursor_column_ = 0;
    }
}

// Every cell is sent again, where it differs from what the terminal shows
// or not.
void ScreenWriter::forget_cells() {
    shadow_.assign(2 * static_cast<size_t>(rows_) * static_cast<size_t>(columns_), 0);
    unknown_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), true);
}

// The row as the terminal shows it, every cell of it known.
bool ScreenWriter::row_known(int row, const uint8_t* wanted) const {
    const auto first = unknown_.begin() + static_cast<std::ptrdiff_t>(at(row, 0));
    const uint8_t* shown = &shadow_[2 * at(row, 0)];
    return std::equal(wanted, wanted + (2 * static_cast<size_t>(columns_)), shown) &&
           std::find(first, first + columns_, true) == first + columns_;
}

void ScreenWriter::take_look(uint8_t attribute) const {
    look_ = {pen_of(attribute, colours_), cell_look(attribute, colours_.depth).blank};
    looked_ = attribute;
}

void ScreenWriter::update(const uint8_t* cells, const Glyphs& glyphs, int rows, int columns, CursorWanted cursor) {
    rows = std::min(rows, terminal_rows_);
    const int width = columns;
    columns = std::min(columns, terminal_columns_);
    if (cleared_) {
        clear_screen();
    }
    if (rows != rows_ || columns != columns_ || glyphs != glyphs_) {
        rows_ = rows;
        columns_ = columns;
        glyphs_ = glyphs;
        forget_cells();
    }
    // The row the cursor is on goes first (after a scroll, the row brought
    // in), the others from the top.
    const int first = cursor_row_ >= 0 && cursor_row_ < rows ? cursor_row_ : 0;
    for (int k = 0; k < rows; ++k) {
        const int row = k == 0 ? first : (k <= first ? k - 1 : k);
        const uint8_t* wanted = &cells[2 * static_cast<size_t>(row) * static_cast<size_t>(width)];
        if (!row_known(row, wanted)) {
            update_row(wanted, row, columns);
        }
    }
    const bool shown = cursor.shown && cursor.row < rows && cursor.column < columns;
    if (shown) {
        move_to(cursor.row, cursor.column);
    }
    show_cursor(shown);
}

// Erasing to the end of the row paints the pen's background where the
// terminal erases in it, else the terminal's own background; never reverse
// video. And the row must end where the screen does.
bool ScreenWriter::can_erase_to_end(const Pen& pen) const {
    return !terminal_.el.empty() && columns_ == terminal_columns_ && !pen.reverse &&
           (pen.background < 0 || terminal_.bce);
}

// A run of blanks to the row's end is erased; blanks of other characters
// that show as blanks too take part in it.
void ScreenWriter::update_row(const uint8_t* wanted, int row, int columns) {
    for (int column = 0; column < columns; ++column) {
        const Cell cell = cell_at(wanted, column);
        if (known(row, column) == cell) {
            continue;
        }
        const Pen pen = look(cell.attribute).pen;
        if (can_erase_to_end(pen) && glyphs_[cell.byte] == u' ') {
            int end = column;
            while (end < columns && cell_at(wanted, end).attribute == cell.attribute &&
                   glyphs_[cell_at(wanted, end).byte] == u' ') {
                ++end;
            }
            if (end == columns && end - column > static_cast<int>(terminal_.el.size())) {
                move_to(row, column);
                set_pen(pen);
                bytes_ += terminal_.el;
                for (; column < columns; ++column) {
                    set_known(row, column, cell_at(wanted, column));
                }
                return;
            }
        }
        write_cell(row, column, cell);
    }
}

void ScreenWriter::write_cell(int row, int column, const Cell& cell) {
    const bool last_column = column == terminal_columns_ - 1;
    // Where writing the last column moves the cursor on at once, the
    // region's bottom row or the screen's would scroll: that cell is left.
    if (last_column && terminal_.am && !terminal_.xenl &&
        (row == region_bottom_ || row == terminal_rows_ - 1 || region_bottom_ == unknown)) {
        return;
    }
    move_to(row, column);
    set_pen(look(cell.attribute).pen);
    if (const char32_t glyph = shown_glyph(cell); glyph >= 0x20 && glyph < 0x7F) {
        bytes_ += static_cast<char>(glyph);
    } else {
        append_glyph(bytes_, glyph);
    }
    set_known(row, column, cell);
    if (!last_column) {
        cursor_column_ = column + 1;
    } else if (!terminal_.am) {
        cursor_column_ = column;
    } else if (terminal_.xenl) {
        cursor_column_ = unknown;
    } else {
        cursor_row_ = row + 1;
        cursor_column_ = 0;
    }
}

void ScreenWriter::change_pen(const Pen& pen) {
    bytes_ += pen_change(pen_, pen, colours_);
    pen_ = pen;
}

void ScreenWriter::show_cursor(bool shown) {
    if (cursor_shown_ == shown) {
        return;
    }
    bytes_ += shown ? terminal_.cnorm : terminal_.civis;
    cursor_shown_ = shown;
}

// Down by line feeds or up by single steps goes no further than the
// region's edge, and at the edge a step would scroll: the way must not
// cross it. Moves of several rows stop at the edge too.
std::string ScreenWriter::vertical_move(int from, int to) const {
    std::string best;
    bool found = false;
    if (from == to) {
        return best;
    }
    const bool region_known = region_top_ != unknown;
    if (to > from) {
        const bool clear_way = region_known && (region_bottom_ < from || region_bottom_ >= to);
        keep_shorter(best, found, repeated(terminal_.cud1, to - from), clear_way && !terminal_.cud1.empty());
        keep_shorter(best, found, expand(terminal_.cud, to - from), clear_way && !terminal_.cud.empty());
    } else {
        const bool clear_way = region_known && (region_top_ > from || region_top_ <= to);
        keep_shorter(best, found, repeated(terminal_.cuu1, from - to), clear_way && !terminal_.cuu1.empty());
        keep_shorter(best, found, expand(terminal_.cuu, from - to), clear_way && !terminal_.cuu.empty());
    }
    keep_shorter(best, found, expand(terminal_.vpa, to), !terminal_.vpa.empty());
    return found ? best : std::string(1, '\0'); // a NUL marks "no way": never the shortest
}

// Writing again the cells that are already there, in the pen set.
std::string ScreenWriter::rewrite(int row, int from, int to) const {
    if (to - from > longest_rewrite || !pen_ || row >= rows_ || to > columns_) {
        return {};
    }
    std::string bytes;
    for (int column = from; column < to; ++column) {
        const std::optional<Cell> cell = known(row, column);
        if (!cell || !(look(cell->attribute).pen == *pen_)) {
            return {};
        }
        append_glyph(bytes, shown_glyph(*cell));
    }
    return bytes;
}

std::string ScreenWriter::horizontal_move(int row, int from, int to) const {
    std::string best;
    bool found = false;
    if (from == to) {
        return best;
    }
    keep_shorter(best, found, expand(terminal_.hpa, to), !terminal_.hpa.empty());
    if (from != unknown && to > from) {
        keep_shorter(best, found, expand(terminal_.cuf, to - from), !terminal_.cuf.empty());
        keep_shorter(best, found, repeated(terminal_.cuf1, to - from), !terminal_.cuf1.empty());
        const std::string again = rewrite(row, from, to);
        keep_shorter(best, found, again, !again.empty());
    }
    if (from != unknown && to < from) {
        keep_shorter(best, found, expand(terminal_.cub, from - to), !terminal_.cub.empty());
        keep_shorter(best, found, repeated(terminal_.cub1, from - to), !terminal_.cub1.empty());
    }
    if (!terminal_.cr.empty()) {
        std::string right;
        bool any = to == 0;
        if (to > 0) {
            keep_shorter(right, any, expand(terminal_.cuf, to), !terminal_.cuf.empty());
            keep_shorter(right, any, repeated(terminal_.cuf1, to), !terminal_.cuf1.empty());
            const std::string again = rewrite(row, 0, to);
            keep_shorter(right, any, again, !again.empty());
        }
        keep_shorter(best, found, terminal_.cr + right, any);
    }
    return found ? best : std::string(1, '\0');
}

// The shortest of a full address and the ways from where the cursor is.
void ScreenWriter::move_cursor(int row, int column) {
    std::string best = expand(terminal_.cup, row, column);
    if (row == 0 && column == 0 && !terminal_.home.empty() && terminal_.home.size() < best.size()) {
        best = terminal_.home;
    }
    if (cursor_row_ != unknown) {
        const std::string down_or_up = vertical_move(cursor_row_, row);
        const std::string across = horizontal_move(row, cursor_column_, column);
        const bool possible = down_or_up.find('\0') == std::string::npos && across.find('\0') == std::string::npos;
        if (possible && down_or_up.size() + across.size() < best.size()) {
            best = down_or_up + across;
        }
    }
    bytes_ += best;
    cursor_row_ = row;
    cursor_column_ = column;
}

void ScreenWriter::scroll(int top, int bottom, int by) {
    const int height = bottom - top + 1;
    if (cleared_ || by == 0 || std::abs(by) >= height || top < 0 || bottom >= terminal_rows_ || bottom >= rows_ ||
        columns_ != terminal_columns_) {
        return; // the rows are sent again
    }
    if (scroll_in_region(top, bottom, by) || scroll_by_lines(top, bottom, by)) {
        move_shadow(top, bottom, by);
    }
}

// The region set to the rows, and the scroll within it: several rows at
// once where the terminal has that, else one at a time, from the region's
// bottom row (up) or top row (down).
bool ScreenWriter::scroll_in_region(int top, int bottom, int by) {
    const int count = std::abs(by);
    const std::string& many = by > 0 ? terminal_.indn : terminal_.rin;
    const std::string& one = by > 0 ? terminal_.ind : terminal_.ri;
    if (terminal_.csr.empty() || (many.empty() && one.empty())) {
        return false;
    }
    if (top != region_top_ || bottom != region_bottom_) {
        bytes_ += expand(terminal_.csr, top, bottom);
        region_top_ = top;
        region_bottom_ = bottom;
        cursor_row_ = cursor_column_ = unknown;
    }
    const int column = cursor_column_ == unknown ? 0 : cursor_column_;
    if (!many.empty() && (count > 1 || one.empty())) {
        if (cursor_row_ < top || cursor_row_ > bottom) {
            move_to(by > 0 ? bottom : top, column);
        }
        bytes_ += expand(many, count);
    } else {
        move_to(by > 0 ? bottom : top, column);
        bytes_ += repeated(one, count);
    }
    return true;
}

// Without a region: lines taken out at the top of the rows and put in
// below them (up), or the other way round (down); below the screen's last
// row nothing needs putting in or taking out.
bool ScreenWriter::scroll_by_lines(int top, int bottom, int by) {
    const int count = std::abs(by);
    const auto lines = [&](const std::string& many, const std::string& one) {
        return !many.empty() ? expand(many, count) : repeated(one, count);
    };
    const bool can_insert = !terminal_.il.empty() || !terminal_.il1.empty();
    const bool can_delete = !terminal_.dl.empty() || !terminal_.dl1.empty();
    if (!can_insert || !can_delete || (region_top_ != 0 || region_bottom_ != terminal_rows_ - 1)) {
        return false;
    }
    const bool screen_bottom = bottom == terminal_rows_ - 1;
    if (by > 0) {
        move_to(top, 0);
        bytes_ += lines(terminal_.dl, terminal_.dl1);
        if (!screen_bottom) {
            move_to(bottom - count + 1, 0);
            bytes_ += lines(terminal_.il, terminal_.il1);
        }
    } else {
        if (!screen_bottom) {
            move_to(bottom - count + 1, 0);
            bytes_ += lines(terminal_.dl, terminal_.dl1);
        }
        move_to(top, 0);
        bytes_ += lines(terminal_.il, terminal_.il1);
    }
    cursor_column_ = unknown; // some terminals go to the first column, some stay
    return true;
}

void ScreenWriter::move_shadow(int top, int bottom, int by) {
    const int height = bottom - top + 1;
    const int moved = height - std::abs(by);
    const auto move = [&](auto& cells, int per_cell, auto brought_in) {
        const auto row_at = [&](int row) {
            return cells.begin() + static_cast<std::ptrdiff_t>(row) * columns_ * per_cell;
        };
        if (by > 0) {
            std::copy(row_at(top + by), row_at(bottom + 1), row_at(top));
            std::fill(row_at(top + moved), row_at(bottom + 1), brought_in);
        } else {
            std::copy_backward(row_at(top), row_at(top + moved), row_at(bottom + 1));
            std::fill(row_at(top), row_at(top - by), brought_in);
        }
    };
    move(shadow_, 2, uint8_t{0});
    move(unknown_, 1, true);
}
