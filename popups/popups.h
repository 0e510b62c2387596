// Boxes over the page, the one saved copy of the screen that lets them
// vanish, the help panel and the prompts.
#pragma once

#include <cstdint>

void draw_box(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t fill_attr, int16_t frame_attr);
void save_screen();
void restore_screen();

void show_help();
void close_help();
void ask_target_line();
void report_not_found();
