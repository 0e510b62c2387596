// The document as display lines: up to 16000 NUL-terminated texts, each in
// storage of exactly its length + 1 bytes, kept until the program ends. A
// line with colours of its own (-R) has an attribute a cell after its NUL,
// in the same storage; a line in the text colour has none.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>

constexpr int16_t max_lines = 16000; // the lines the table can hold

struct LineTable {
    std::array<char*, max_lines> lines{}; // the texts of the lines, by index
    int16_t line_count = 0;               // the lines in the table
    int16_t lines_stored = 0;             // the lines stored so far: the same count, which ends the range field
    std::bitset<max_lines> coloured;      // the lines whose attributes follow their NUL
};

extern LineTable line_table; // the one table, filled while loading

// Where the texts of lines are stored: storage for one line text of that
// many bytes, or nullptr when memory is exhausted. The loader is given one
// (tests give their own, to make memory run out after a number of lines).
using LineStorage = std::function<char*(std::size_t bytes)>;
// The usual storage: texts are cut one after another from large blocks of
// the heap, so that a line costs its bytes and no bookkeeping of its own.
char* allocate_from_heap(std::size_t bytes);

// Gives back all storage and empties the table, as at program start.
void reset_line_table();
