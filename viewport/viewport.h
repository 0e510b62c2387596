// Which lines are on the screen, how the view moves, and how it is drawn.
// The view is `view` of viewport/view_state.h: the moves change it and have the
// text area drawn; a move that cannot be made changes nothing.
#pragma once

#include <cstdint>

#include "document/text_match.h"

// The view from `top_line` on: the bottom line a page below it, cut at the
// last line, and the range field's numbers, which end with the number of
// lines stored when the last line is in view. Nothing is drawn.
void set_top_line(int64_t top_line);
// The view at start-up, before anything is loaded: lines 1 to
// `page_height`, which loading fills in.
void open_view(int16_t page_height);
// The page as high as `text_rows`, or the whole document when it has fewer
// lines. The top line stays, unless the page would then run past the end
// of the document: then it is the page that End gives.
void fit_view(int16_t text_rows);
// Every page drawn from now on shows each occurrence of the text of `match`
// highlighted, as it compares; a text of nullptr for none. The text is read
// at each drawing, not copied.
void highlight_on_pages(const TextMatch& match);

// PgDn: the page after the bottom line; nothing when the last line is in view.
void page_down();
// PgUp: the page before, or the first page; nothing on the first page.
void page_up();
// The page that starts with line `target_line` (counted from 1), drawn in
// any case; a target below 1, or from the last line's number on, leaves the
// view where it is. The target is kept, as by `set_target_line`.
void go_to_target(int64_t target_line);
// Keeps `target_line` as the line aimed at last, without going there: a
// search that found nothing aims past its end.
void set_target_line(int64_t target_line);
// Home: the first page; nothing when the view is there.
void go_home();
// End: the page that ends with the last line; nothing when it is in view.
void go_end();
// Left: the lines from their first column again; nothing when shown so.
void shift_left();
// Right: the lines from their 61st column; nothing when shown so.
void shift_right();
// Up: one line up, by scrolling the text area one row down; the highlights
// are painted again whether or not the view moved.
void line_up();
// Down: one line down, by scrolling the text area one row up; the
// highlights are painted again whether or not the view moved.
void line_down();

// The text area's first row, under the title row and the upper rule.
constexpr int16_t text_area_top = 2;

// Draws the text area anew: the lines `top_line` to `bottom_line` from row
// `first_row` on (`text_area_top` for the whole page), the range field and
// the highlights.
void draw_page(int16_t first_row);
// After a move one line down: scrolls the text area up a row, draws the
// bottom line, the range field and the highlights.
void draw_bottom_line();
// After a move one line up: scrolls the text area down a row, draws the top
// line, the range field and the highlights.
void draw_top_line();

// Where the title row's fields stand on a screen of this width: the label
// "Lines " 29 columns from the right edge, the range after it, while the
// numbers fit in five places; beyond, each takes the digits it needs and
// the fields reach further left.
void place_title_fields();
// The total (`total_shown`) and the label "Lines " on the title row, and
// the range between them; the whole row, through what
// `on_title_fields_moved` was given, when the total moves the fields.
void draw_title_fields();
// The first and last line number shown, on the title row. When the numbers
// need the fields to stand elsewhere, the title row is drawn anew instead.
void write_range_field();
// What draws the whole title row, its fields included, when they move: the
// frame's, handed in at start-up; nothing when none was.
void on_title_fields_moved(void (*draw_title)());
// Paints every occurrence of the text of `match` on the lines in view in
// the highlight colour, within the columns shown but the last; only the
// attributes of those cells change (an occurrence in other capitals keeps
// its own), and the cursor is left behind the last occurrence painted.
void highlight_page(const TextMatch& match);
