// What the text area shows: the view's record. Line indexes count from 0,
// line numbers (what the user sees and types) from 1.
#pragma once

#include <cstdint>

#include "document/text_match.h"

// The text area spans the rows 2 to `last_row` - 2. Line indexes and
// numbers are 64 bits wide, for a large document; those of the line table
// never leave 16 bits.
struct ViewState {
    int64_t top_line = 0;           // the index of the line on the top text row
    int64_t bottom_line = 0;        // the index of the line on the bottom text row
    int16_t page_height = 0;        // text rows: the lines a page holds
    int16_t left_column = 0;        // the first column of the lines shown: 0, or 60 after Right
    int64_t first_shown = 1;        // the range field's first line number
    int64_t last_shown = 0;         // the range field's last line number
    int16_t lines_label_column = 0; // where "Lines" stands on the title row; the range field follows it
    int64_t target_line = 0;        // the line number gone to or searched for last, which F5 keeps on no number
    int64_t total_shown = -1;       // the total on the title row; -1 before loading has ended
};

extern ViewState view;
// The text every page drawn shows highlighted, and how it compares; a text
// of nullptr for none: the search's while a search is on
// (`highlight_on_pages`).
extern TextMatch page_highlight;

// The view back to its values at program start: no highlight.
void reset_view();
