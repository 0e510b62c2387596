// Which lines are on the screen, how the view moves, and how it is drawn.
#pragma once

void page_down();
void page_up();
void go_to_target();
void go_home();
void go_end();
void shift_left();
void shift_right();
void line_up();
void line_down();

void draw_page();
void draw_bottom_line();
void draw_top_line();
// The first and last line number shown, on the title row.
void write_range_field();
