// The line table and the storage of its texts.
#include <cstddef>
#include "document/line_table.h"

#include <cstdlib>

LineTable line_table;

char* allocate_from_heap(std::size_t bytes) { return static_cast<char*>(std::malloc(bytes)); }

std::function<char*(std::size_t)> allocate_line_storage = allocate_from_heap;

void reset_line_table() {
    for (int16_t i = 0; i < line_table.line_count; ++i) {
        std::free(line_table.lines[static_cast<std::size_t>(i)]);
    }
    line_table = LineTable{};
    allocate_line_storage = allocate_from_heap;
}
