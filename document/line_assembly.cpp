// The per-byte rules of loading and the completion of lines. The line being
// assembled is in `line_buffer` with its length in `loader.line_pos`.
//
// Runs of bytes that are all shown (text) or all dropped (control bytes)
// are taken sixteen at a time; every other byte goes through the rules one
// by one, and both ways give the same lines.
#include "document/line_assembly.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "control/state.h"
#include "document/line_table.h"
#include "document/loader.h"
#include "document/too_big_notice.h"
#include "viewport/viewport.h"

namespace {

constexpr int wrap_position = 131;
constexpr uint8_t tab = 9;
constexpr uint8_t line_end = 10;
constexpr uint8_t tab_marker = 255;

// Sixteen bytes at once, in the compiler's portable vectors. A comparison
// gives a mask: every byte 0xFF where it holds, 0 where not.
typedef uint8_t Block __attribute__((vector_size(16)));
typedef int8_t Mask __attribute__((vector_size(16)));
constexpr int block_size = sizeof(Block);
constexpr std::ptrdiff_t block_stride = block_size;

Block block_at(const uint8_t* p) {
    Block block;
    std::memcpy(&block, p, sizeof block);
    return block;
}

bool none(Mask mask) {
    uint64_t halves[2];
    std::memcpy(halves, &mask, sizeof halves);
    return (halves[0] | halves[1]) == 0;
}

// The index of the first byte that the mask holds for, or 16.
int first_of(Mask mask) {
    uint64_t halves[2];
    std::memcpy(halves, &mask, sizeof halves);
    for (int half = 0; half < 2; ++half) {
        const uint64_t bits = halves[half];
        if (bits != 0) {
            const int skipped =
                std::endian::native == std::endian::little ? std::countr_zero(bits) : std::countl_zero(bits);
            return half * 8 + skipped / 8;
        }
    }
    return block_size;
}

// The line is complete: it goes into the table, or the notice comes.
void complete_line(int length) {
    line_buffer[static_cast<std::size_t>(length)] = '\0';
    loader.line_pos = 0;
    const auto bytes = static_cast<std::size_t>(length) + 1;
    char* storage = line_table.lines_stored < max_lines ? allocate_line_storage(bytes) : nullptr;
    if (storage == nullptr) {
        show_too_big_notice();
        return;
    }
    std::memcpy(storage, line_buffer.data(), bytes);
    line_table.lines[static_cast<std::size_t>(line_table.line_count)] = storage;
    ++line_table.lines_stored;
    ++line_table.line_count;
    // One line more than a page: the first page is complete.
    if (line_table.line_count == view.page_height + 1) {
        loader.first_page_shown = 1;
        draw_page();
    }
}

// The rules for one byte on a line of `length` characters; true when the
// byte completes the line.
bool take_byte(uint8_t b, int& length) {
    char* const line = line_buffer.data();
    if (b == tab) {
        line[length++] = static_cast<char>(tab_marker);
        for (int i = 1; i < tab_fill; ++i) {
            line[length++] = ' ';
        }
        b = 31;
    }
    if (length >= wrap_position) {
        if (b > 31) {
            line[length++] = static_cast<char>(b);
        }
        return true;
    }
    if (b >= 32 && b != 127) {
        line[length++] = static_cast<char>(b);
    }
    return b == line_end;
}

// Blocks whose bytes are all shown, while the line has room for them. The
// stride is fixed, so that the next block is read while this one is tested.
void copy_shown_blocks(const uint8_t*& p, const uint8_t* end, int& length) {
    while (length <= wrap_position - block_size && end - p >= block_size) {
        const Block block = block_at(p);
        if (!none((block < 32) | (block == 127))) {
            return;
        }
        std::memcpy(line_buffer.data() + length, p, block_size);
        length += block_size;
        p += block_size;
    }
}

Mask kept_in(const uint8_t* p) {
    const Block block = block_at(p);
    return ((block >= 32) & (block != 127)) | (block == tab) | (block == line_end);
}

// Blocks whose bytes are all dropped: control bytes but TAB and LF, and
// 127. Long runs go four blocks to a test.
void skip_dropped_blocks(const uint8_t*& p, const uint8_t* end) {
    while (end - p >= 4 * block_stride && none(kept_in(p) | kept_in(p + block_stride) | kept_in(p + 2 * block_stride) |
                                               kept_in(p + 3 * block_stride))) {
        p += 4 * block_stride;
    }
    while (end - p >= block_size && none(kept_in(p))) {
        p += block_size;
    }
}

// The run of shown or of dropped bytes that ends inside the next block.
void take_run_in_block(const uint8_t*& p, const uint8_t* end, int& length) {
    if (end - p < block_size) {
        return;
    }
    const Block block = block_at(p);
    const Mask hidden = (block < 32) | (block == 127);
    const int shown_run = std::min(first_of(hidden), wrap_position - length);
    if (shown_run > 0) {
        // The whole block goes in while the buffer has room for it; what
        // lies past the run is overwritten or never shown.
        if (length + block_size <= static_cast<int>(line_buffer.size())) {
            std::memcpy(line_buffer.data() + length, p, block_size);
        } else {
            std::copy(p, p + shown_run, line_buffer.data() + length);
        }
        length += shown_run;
        p += shown_run;
        return;
    }
    p += first_of(~hidden | (block == tab) | (block == line_end));
}

} // namespace

void take_bytes(const uint8_t* bytes, std::size_t count) {
    const uint8_t* p = bytes;
    const uint8_t* const end = bytes + count;
    const uint8_t* ended_after = nullptr;
    int length = loader.line_pos;
    while (p != end) {
        // A full line takes no more runs: its next byte ends it, even a
        // byte that would otherwise be dropped.
        if (length < wrap_position) {
            copy_shown_blocks(p, end, length);
            if (length < wrap_position) {
                skip_dropped_blocks(p, end);
                take_run_in_block(p, end, length);
            }
            if (p == end) {
                break;
            }
        }
        if (take_byte(*p++, length)) {
            complete_line(length);
            length = 0;
            ended_after = p;
            if (loader.load_stopped != 0) {
                return;
            }
        }
    }
    loader.line_pos = static_cast<int16_t>(length);
    if (count > 0) {
        loader.last_byte_ended_line = ended_after == end;
    }
}

void take_last_byte(uint8_t byte) {
    int length = loader.line_pos;
    take_byte(byte, length);
    complete_line(length);
}

void finish_unended_line() {
    if (loader.bytes_taken > 0 && !loader.last_byte_ended_line) {
        complete_line(loader.line_pos);
    }
}
