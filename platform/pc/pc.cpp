// The machine record and its memory: the BIOS data area, the screen's
// geometry as the machine drives it, and stores into text video memory that
// never reach past the screen.
#include "platform/pc/pc.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

Pc pc;

namespace {

constexpr int cells_per_segment = 0x10000 / 2;

uint32_t linear(uint16_t segment, uint16_t offset) { return (uint32_t{segment} << 4) + offset; }

// Cells of display page 0 shown on the screen, in bytes; at most one segment.
uint32_t screen_byte_count() { return uint32_t(screen_rows()) * uint32_t(screen_columns()) * 2; }

void put_video_word(uint16_t segment, uint16_t offset, uint16_t value) {
    if (segment != screen_segment() || offset % 2 != 0 || offset + 2u > screen_byte_count()) {
        return;
    }
    poke16(segment, offset, value);
}

} // namespace

void Memory::renew() {
    data_.reset();
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        throw std::bad_alloc();
    }
    data_.reset(static_cast<uint8_t*>(block));
}

void Memory::Release::operator()(uint8_t* block) const { ::munmap(block, bytes); }

void pc_reset(uint8_t video_mode, int columns, uint8_t bda_rows, int rows) {
    pc.memory.renew();
    pc.type_ahead.clear();
    pc.ega_services = true;
    pc.ega_display_is_mono = 0;
    pc.combination_services = true;
    pc.active_display_code = 0x08;
    pc.rows = rows > 0 ? rows : (bda_rows == 0 ? 25 : bda_rows + 1);
    pc.blink_enabled = true;
    pc.stdin_is_console = false;
    pc.typed_line_rest.clear();
    pc.keeps_log = true;
    pc.bios_calls.clear();
    pc.port_writes.clear();
    pc.direct_video_stores = 0;

    poke8(bda_segment, bda_video_mode, video_mode);
    poke16(bda_segment, bda_columns, static_cast<uint16_t>(std::clamp(columns, 1, 0xFFFF)));
    poke8(bda_segment, bda_last_row, bda_rows);
    poke16(bda_segment, bda_cursor_shape, 0x0607);
    const uint16_t blank = word(0x07, ' ');
    for (int row = 0; row < screen_rows(); ++row) {
        for (int column = 0; column < screen_columns(); ++column) {
            put_video_word(screen_segment(), static_cast<uint16_t>((row * screen_columns() + column) * 2), blank);
        }
    }
}

uint8_t peek8(uint16_t segment, uint16_t offset) { return pc.memory[linear(segment, offset)]; }

uint16_t peek16(uint16_t segment, uint16_t offset) {
    return word(peek8(segment, static_cast<uint16_t>(offset + 1)), peek8(segment, offset));
}

void poke8(uint16_t segment, uint16_t offset, uint8_t value) { pc.memory[linear(segment, offset)] = value; }

void poke16(uint16_t segment, uint16_t offset, uint16_t value) {
    poke8(segment, offset, low(value));
    poke8(segment, static_cast<uint16_t>(offset + 1), high(value));
}

// As many rows as the segment holds at most. Every store into video memory
// asks, so the division is left to screens too big for the segment.
int screen_rows() {
    const int columns = screen_columns();
    const int rows = std::max(pc.rows, 0);
    if (columns == 0) {
        return 0;
    }
    return int64_t{rows} * columns <= cells_per_segment ? rows : cells_per_segment / columns;
}

int screen_columns() { return peek16(bda_segment, bda_columns); }

uint16_t screen_segment() {
    return peek8(bda_segment, bda_video_mode) == 7 ? mono_video_segment : colour_video_segment;
}

uint16_t video_cell(int row, int column) {
    if (row < 0 || column < 0 || row >= screen_rows() || column >= screen_columns()) {
        return word(0x07, ' ');
    }
    const auto offset = static_cast<uint16_t>((row * screen_columns() + column) * 2);
    return peek16(screen_segment(), offset);
}

void store_video_word(uint16_t segment, uint16_t offset, uint16_t value) {
    ++pc.direct_video_stores;
    put_video_word(segment, offset, value);
}

void bios_store_video_word(uint16_t segment, uint16_t offset, uint16_t value) {
    put_video_word(segment, offset, value);
}

void copy_from_video(uint16_t segment, uint8_t* destination, int count) {
    const auto n = std::min<uint32_t>(static_cast<uint32_t>(std::max(count, 0)), screen_byte_count());
    std::memcpy(destination, &pc.memory[linear(segment, 0)], n);
}

void copy_to_video(uint16_t segment, const uint8_t* source, int count) {
    if (segment != screen_segment()) {
        return;
    }
    const auto n = std::min<uint32_t>(static_cast<uint32_t>(std::max(count, 0)), screen_byte_count());
    std::memcpy(&pc.memory[linear(segment, 0)], source, n);
}

void port_out(uint16_t port, uint8_t value) {
    if (pc.keeps_log) {
        pc.port_writes.emplace_back(port, value);
    }
}
