// The line table, and the blocks of the heap that its texts are cut from.
// Each block starts with a link to the block before it, so that the blocks
// can be given back without a list of their own.
#include "document/line_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

LineTable line_table;

namespace {

constexpr std::size_t block_bytes = std::size_t{64} << 10;
constexpr std::size_t link_bytes = sizeof(void*);

char* newest_block = nullptr;
char* free_from = nullptr;
std::size_t free_bytes = 0;

} // namespace

char* allocate_from_heap(std::size_t bytes) {
    if (bytes > free_bytes) {
        const std::size_t size = std::max(block_bytes, bytes + link_bytes);
        auto* block = static_cast<char*>(std::malloc(size));
        if (block == nullptr) {
            return nullptr;
        }
        std::memcpy(block, &newest_block, link_bytes);
        newest_block = block;
        free_from = block + link_bytes;
        free_bytes = size - link_bytes;
    }
    char* storage = free_from;
    free_from += bytes;
    free_bytes -= bytes;
    return storage;
}

void reset_line_table() {
    while (newest_block != nullptr) {
        char* older = nullptr;
        std::memcpy(&older, newest_block, link_bytes);
        std::free(newest_block);
        newest_block = older;
    }
    free_from = nullptr;
    free_bytes = 0;
    line_table = LineTable{};
}
