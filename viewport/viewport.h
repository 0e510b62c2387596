// Which lines are on the screen, how the view moves, and how it is drawn.
// The view is `view` of viewport/view_state.h: the moves change it and have the
// text area drawn; a move that cannot be made changes nothing.
#pragma once

// PgDn: the page after the bottom line; nothing when the last line is in view.
void page_down();
// PgUp: the page before, or the first page; nothing on the first page.
void page_up();
// The page that starts with line `view.target_line` (counted from 1), drawn
// in any case; a target below 1, or from the last line's number on, leaves
// the view where it is.
void go_to_target();
// Home: the first page; nothing when the view is there.
void go_home();
// End: the page that ends with the last line; nothing when it is in view.
void go_end();
// Left: the lines from their first column again; nothing when shown so.
void shift_left();
// Right: the lines from their 61st column; nothing when shown so.
void shift_right();
// Up: one line up, by scrolling the text area one row down; the search's
// highlights are painted again whether or not the view moved.
void line_up();
// Down: one line down, by scrolling the text area one row up; the search's
// highlights are painted again whether or not the view moved.
void line_down();

// Draws the text area anew: the lines `top_line` to `bottom_line` from row
// `view.draw_row` on (the caller sets it, 2 for the top of the text area,
// and it is left on the row after the last line drawn), the range field and
// the search's highlights.
void draw_page();
// After a move one line down: scrolls the text area up a row, draws the
// bottom line, the range field and the highlights.
void draw_bottom_line();
// After a move one line up: scrolls the text area down a row, draws the top
// line, the range field and the highlights.
void draw_top_line();
// The first and last line number shown, on the title row.
void write_range_field();
