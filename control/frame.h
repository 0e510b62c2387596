// The frame around the page: the title row and its fields, the two rules,
// and the status row with the key legend. Start-up draws it piece by piece
// as loading goes on; a new screen size draws all of it again.
#pragma once

#include <cstdint>

// Row 0 blank in the title colour, with the title from column 0: the
// upper-cased `file_name`, and the code page when it is not 437, composed
// in `title_text` for this width.
void draw_title_row();
// A double rule across the row, in the title colour.
void draw_rule(int16_t row);
// The status row blank in its colour.
void blank_status_row();
// The key legend on the status row, centred; from the left edge, and cut
// there, on a screen narrower than the legend.
void draw_legend();
// Where the title row's fields stand on a screen of this width: the label
// "Lines " 29 columns from the right edge, the range after it.
void place_title_fields();
// The total and the label "Lines " on the title row, and the range between
// them.
void draw_title_fields();
