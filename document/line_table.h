// The document as display lines: up to 16000 NUL-terminated texts, each in
// storage of exactly its length + 1 bytes, kept until the program ends.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <functional>

constexpr int16_t max_lines = 16000;

struct LineTable {
    std::array<char*, max_lines> lines{};
    int16_t line_count = 0;
    int16_t lines_stored = 0;
};

extern LineTable line_table;

// Storage for one line text, or nullptr when memory is exhausted. Tests
// replace it to make memory run out after a number of lines.
extern std::function<char*(std::size_t bytes)> allocate_line_storage;
char* allocate_from_heap(std::size_t bytes);

// Frees every stored line and empties the table, as at program start.
void reset_line_table();
