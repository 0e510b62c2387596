// The one writer of the terminal's screen, and its record of what the
// terminal shows: every cell (byte and attribute, and the glyphs the bytes
// show as), the cursor's place and
// whether it shows, the scroll region and the pen (the look set for the
// next character). From that record and the scrolls the machine made it
// works out the bytes of an update: the terminal's own scroll where rows
// moved, then only the cells that differ, with the shortest cursor moves
// the terminal offers and the pen changed only where it changes. Nothing
// here writes; the bytes are sent in one write.
//
// Pure but for expanding the description's strings: the fuzz target runs
// it against a terminal emulator library, the tests against tables.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/colours.h"
#include "platform/terminal/terminal_description.h"

// A cell as video memory holds it: the byte of its character, then its
// attribute. Two bytes a cell keep the record of the terminal no larger
// than the machine's own screen.
struct Cell {
    uint8_t byte = ' ';
    uint8_t attribute = 0x07;
    bool operator==(const Cell&) const = default;
};
static_assert(sizeof(Cell) == 2);

// What each byte of a cell shows as: one character of one cell. Every
// glyph of the PC's code pages lies in Unicode's first plane.
using Glyphs = std::array<char16_t, 256>;

// Where the cursor is to be, and whether it shows at all.
struct CursorWanted {
    int row = 0;
    int column = 0;
    bool shown = false;
};

class ScreenWriter {
  public:
    ScreenWriter(const TerminalDescription& description, ColourOutput colours);

    // The terminal's size. Nothing it shows is known any more (after a new
    // size, or after it was given away for a while): the next update
    // clears it and sends every cell.
    void forget(int rows, int columns);
    // The rows `top` to `bottom` of the screen, as wide as the terminal,
    // moved up by `by` rows (down when negative); the rows brought in are
    // not known. Where the terminal cannot scroll them the rows are sent
    // again as any other changed rows.
    void scroll(int top, int bottom, int by);
    // The rows most scrolls will be of: the region is set to them when the
    // terminal is cleared, so that their first scroll costs no more than
    // the next.
    void prefer_region(int top, int bottom);
    // The terminal to show `cells` (`rows` x `columns`, two bytes a cell as
    // video memory holds them, row by row, at its top left; no larger than
    // the terminal), each byte as `glyphs` shows it, and the cursor as
    // wanted. Other glyphs than the last update's leave nothing known.
    void update(const uint8_t* cells, const Glyphs& glyphs, int rows, int columns, CursorWanted cursor);
    // The bytes worked out since they were last sent.
    const std::string& bytes() const { return bytes_; }
    // They have gone to the terminal. Their room is kept for the next
    // update's, which then never grows it step by step again.
    void sent() { bytes_.clear(); }

  private:
    static constexpr int unknown = -1;

    bool can_erase_to_end(const Pen& pen) const;
    void clear_screen();
    void forget_cells();
    bool row_known(int row, const uint8_t* wanted) const;
    void update_row(const uint8_t* wanted, int row, int columns);
    void write_cell(int row, int column, const Cell& cell);
    // Each cell written asks for these, which mostly have nothing to do.
    void set_pen(const Pen& pen) {
        if (!(pen_ == pen)) {
            change_pen(pen);
        }
    }
    void change_pen(const Pen& pen);
    void move_to(int row, int column) {
        if (row != cursor_row_ || column != cursor_column_) {
            move_cursor(row, column);
        }
    }
    void move_cursor(int row, int column);
    std::string horizontal_move(int row, int from, int to) const;
    std::string rewrite(int row, int from, int to) const;
    std::string vertical_move(int from, int to) const;
    void show_cursor(bool shown);
    bool scroll_in_region(int top, int bottom, int by);
    bool scroll_by_lines(int top, int bottom, int by);
    void move_shadow(int top, int bottom, int by);
    // How cells of one attribute are drawn: the pen, and whether their
    // characters show as blanks.
    struct Look {
        Pen pen;
        bool blank = false;
    };
    // Each cell of an update asks for these: they are inline.
    const Look& look(uint8_t attribute) const {
        if (looked_ != attribute) {
            take_look(attribute);
        }
        return look_;
    }
    void take_look(uint8_t attribute) const;
    // A blank shows no glyph, whatever its character: only its colours.
    char32_t shown_glyph(Cell cell) const { return look(cell.attribute).blank ? U' ' : char32_t(glyphs_[cell.byte]); }
    size_t at(int row, int column) const {
        return (static_cast<size_t>(row) * static_cast<size_t>(columns_)) + static_cast<size_t>(column);
    }
    // The cell the terminal shows there; nothing where it may show anything.
    std::optional<Cell> known(int row, int column) const {
        const size_t cell = at(row, column);
        if (unknown_[cell]) {
            return std::nullopt;
        }
        return Cell{shadow_[2 * cell], shadow_[(2 * cell) + 1]};
    }
    void set_known(int row, int column, Cell cell) {
        const size_t index = at(row, column);
        shadow_[2 * index] = cell.byte;
        shadow_[(2 * index) + 1] = cell.attribute;
        unknown_[index] = false;
    }

    const TerminalDescription& terminal_;
    ColourOutput colours_;
    int terminal_rows_ = 0;
    int terminal_columns_ = 0;
    int rows_ = 0; // the screen the shadow is of, at the terminal's top left
    int columns_ = 0;
    std::vector<uint8_t> shadow_; // what the terminal shows there, as the cells are given
    std::vector<bool> unknown_;   // each cell of the shadow the terminal may show anything for
    Glyphs glyphs_{};             // what the shadow's bytes show as
    // The look of the attribute asked for last: runs of one attribute are
    // the rule, and a whole screen asks for every cell's.
    mutable std::optional<uint8_t> looked_;
    mutable Look look_;
    bool cleared_ = false; // the terminal is cleared at the next update
    int cursor_row_ = unknown;
    int cursor_column_ = unknown; // also while a wrap is pending after the last column
    int region_top_ = unknown;
    int region_bottom_ = unknown;
    int preferred_top_ = unknown;
    int preferred_bottom_ = unknown;
    std::optional<Pen> pen_;
    std::optional<bool> cursor_shown_;
    std::string bytes_;
};

// The bytes of one cell's glyph in UTF-8; a control character never goes
// out as itself.
void append_glyph(std::string& bytes, char32_t glyph);
