// The screen a test expects, built on a copy of the cells: boxes and texts
// painted the way the pop-ups paint them, and a comparison row by row that
// names the rows and cells that differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void paint_text(std::vector<uint16_t>& cells, int row, int column, uint8_t attr, const std::string& text);
// A cleared rectangle in `attr` with a single-line frame of code page 437
// characters, corners and edges included.
void paint_box(std::vector<uint16_t>& cells, int top, int left, int bottom, int right, uint8_t attr);
void expect_screen(const std::vector<uint16_t>& expected, const std::vector<uint16_t>& actual);
