// The long-lived records of the viewer. Each exists once, for the whole
// run, and the routines reach it directly.
#pragma once

#include <array>
#include <cstdint>

struct ScreenInfo {
    int16_t video_mode = 0;
    int16_t last_row = 0;
    int16_t columns = 0;
    int16_t adapter = 0;
    int16_t use_bios = 0;
    uint16_t video_segment = 0xB800;
    uint8_t cga_video_on = 0x29;
    uint8_t cga_video_off = 0x21;
    int16_t blink_mode = 0;
    int16_t saved_cursor = 0;
    int16_t screen_bytes = 0;
    uint8_t* save_area = nullptr;
    int16_t code_page = 437; // the code page the document is shown in; named on the title row unless 437
};

struct ColourSet {
    int16_t text_attr = 2;
    int16_t status_attr = 48;
    int16_t box_attr = 64;
    int16_t highlight_attr = 15;
    int16_t box_title_attr = 78;
    int16_t title_attr = 4;
};

struct ViewState {
    int16_t top_line = 0;
    int16_t bottom_line = 0;
    int16_t page_height = 0;
    int16_t left_column = 0;
    int16_t first_shown = 1;
    int16_t last_shown = 0;
    int16_t draw_row = 2;
    int16_t lines_label_column = 0;
    int16_t footer_column = 0;
    int16_t target_line = 0;
};

struct SearchState {
    std::array<char, 80> search_text{};
    int16_t search_active = 0;
};

constexpr int save_area_size = 14000;
constexpr int file_name_size = 64;

extern ScreenInfo screen;
extern ColourSet colours;
extern ViewState view;
extern SearchState search;
extern int16_t help_shown;

extern std::array<char, file_name_size> file_name;
extern std::array<char, 135> title_text;
extern std::array<char, 80> format_buffer;
extern std::array<uint8_t, save_area_size> screen_copy;

// Every record back to its initial value, as at program start.
void reset_program_state();
