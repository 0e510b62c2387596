// The frame around the page: the title row, the two rules, and the status
// row with the progress line while loading and the key legend after it;
// the title row's fields are the view's (viewport/title_fields.cpp).
// Start-up draws it piece by piece as loading goes on; a new screen size
// draws all of it again.
#pragma once

#include <array>
#include <cstdint>

constexpr int file_name_size = 64; // the name as the title shows it, with its NUL

extern std::array<char, file_name_size>
    file_name;                           // the name as given, in the code page's cells, as far as the title shows it
extern std::array<char, 135> title_text; // the title row's text: the name in capitals
extern int16_t footer_column;            // where the legend starts on the status row

// Row 0 blank in the title colour, with the title from column 0: the
// upper-cased `file_name`, and the code page when it is not 437, composed
// in `title_text` for this width.
void draw_title_row();
// A double rule across the row, in the title colour.
void draw_rule(int16_t row);
// The text area blank in the text colour, and the lower rule's row with it:
// the page goes there while loading, the rule once loading has ended.
void blank_text_area();
// The status row blank in its colour.
void blank_status_row();
// The progress line on the status row from column 5, for the loader's
// counts: "PEL 1.0", the program's notice, and the bytes read of the total;
// of a growing document, the bytes read and that it is followed, or that
// its file is gone.
void show_progress();
// The progress line as loading left it, written whole on the status row
// again; nothing when no chunk was read.
void show_last_progress();
// The status row after loading: the key legend over the progress line, or
// while the document is still arriving the progress line.
void draw_status_row();
// The key legend on the status row, centred; from the left edge, and cut
// there, on a screen narrower than the legend.
void draw_legend();
// The whole title row again, its fields where the numbers now put them:
// what the view calls when they move.
void draw_title_row_again();

// The name, the title and the legend's column back as at program start.
void reset_frame();
