// The machine record and its memory: the BIOS data area, the screen's
// geometry as the machine drives it, and stores into text video memory that
// never reach past the screen.
#include "platform/pc/pc.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/machine_watcher.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_memory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

// Holds the one machine record and works out, from a few values in it, where the text screen lies
// and how far it reaches. The mode byte and column count in the BIOS data area, together with
// `pc.rows`, are read back at every use, so changing one of them moves the bounds of all the video
// functions at once. These drop or cut short what falls outside. A reset must therefore set the
// geometry before it fills the screen, and a change of size must blank the old cells before it
// writes the new geometry.
Pc pc;

namespace {

constexpr int cells_per_segment = 0x10000 / 2;

// The highest pair, FFFF:FFFF, gives 0xFFFF0 + 0xFFFF = 0x10FFEF, still below `Memory::bytes`.
uint32_t linear(uint16_t segment, uint16_t offset) { return (uint32_t{segment} << 4) + offset; }

// Cells of display page 0 shown on the screen, in bytes; at most one segment.
uint32_t screen_byte_count() { return uint32_t(screen_rows()) * uint32_t(screen_columns()) * 2; }

void put_video_word(uint16_t segment, uint16_t offset, uint16_t value) {
    // On an 80 by 25 screen of 4000 bytes the last word accepted is at offset 3998. An odd offset
    // would straddle a character and an attribute.
    if (segment != screen_segment() || offset % 2 != 0 || offset + 2u > screen_byte_count()) {
        return;
    }
    poke16(segment, offset, value);
}

// How many of `count` cells from index `first` on lie on the screen.
int cells_on_screen(int first, int count) {
    const auto cells = static_cast<int64_t>(screen_byte_count() / 2);
    // A run that begins before the screen is dropped whole, while one that runs past the end is
    // cut: with 2000 cells, 20 from index 1990 gives 10.
    if (first < 0 || count <= 0 || first >= cells) {
        return 0;
    }
    return static_cast<int>(std::min<int64_t>(count, cells - first));
}

uint8_t* screen_cell_bytes(int index) { return &pc.memory[linear(screen_segment(), 0) + 2 * uint32_t(index)]; }

void fill_cells(int first, int count, uint16_t cell) {
    const int n = cells_on_screen(first, count);
    uint8_t* bytes = screen_cell_bytes(first);
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
        bytes[2 * k] = low(cell);
        bytes[2 * k + 1] = high(cell);
    }
}

} // namespace

void Memory::renew() {
    // The old block goes before the new one is mapped, so pointers into it, such as that of
    // `screen_bytes`, end here. If the mapping fails, no block is held.
    data_.reset();
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // `mmap` reports failure with MAP_FAILED, which is not null, so it must be caught before the
    // pointer gets an owner.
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
    // Without an explicit count, a `bda_rows` of 49 gives 50 rows.
    pc.rows = rows > 0 ? rows : (bda_rows == 0 ? 25 : bda_rows + 1);
    pc.offered_size.reset();
    pc.news_taken_last = false;
    pc.blink_enabled = true;
    pc.code_page = find_code_page(default_code_page);
    pc.stdin_is_console = false;
    pc.typed_line_rest.clear();
    pc.unopened_files.clear();

    poke8(bda_segment, bda_video_mode, video_mode);
    poke16(bda_segment, bda_columns, static_cast<uint16_t>(std::clamp(columns, 1, 0xFFFF)));
    poke8(bda_segment, bda_last_row, bda_rows);
    poke16(bda_segment, bda_cursor_shape, 0x0607);
    // Comes last because the fill finds its segment and extent through the mode, columns and rows
    // set above. The cursor position needs no store: the new memory's zeros are (0, 0).
    fill_cells(0, screen_rows() * screen_columns(), word(0x07, ' '));
}

void offer_screen_size(ScreenSize size) { pc.offered_size = size; }

// The cells of the old size go back to the zeros of video memory that no
// screen shows, so that nothing of them can show up again at another width.
bool take_offered_screen_size() {
    if (!pc.offered_size) {
        return false;
    }
    const int columns = std::clamp(pc.offered_size->columns, 1, 0xFFFF);
    const int rows = std::max(pc.offered_size->rows, 1);
    pc.offered_size.reset();
    // Compared with `pc.rows` and not `screen_rows()`, which may be capped: otherwise a repeated
    // offer of an oversized screen would count as a change each time.
    if (columns == screen_columns() && rows == pc.rows) {
        return false;
    }
    fill_cells(0, screen_rows() * screen_columns(), 0x0000);
    poke16(bda_segment, bda_columns, static_cast<uint16_t>(columns));
    // The byte holds at most 255, so for 300 rows only `pc.rows` has the true count.
    poke8(bda_segment, bda_last_row, static_cast<uint8_t>(std::min(rows - 1, 255)));
    pc.rows = rows;
    fill_cells(0, screen_rows() * screen_columns(), word(0x07, ' '));
    return true;
}

uint8_t peek8(uint16_t segment, uint16_t offset) { return pc.memory[linear(segment, offset)]; }

uint16_t peek16(uint16_t segment, uint16_t offset) {
    // The offset wraps inside the segment: the high byte of a word at FFFFh comes from offset 0.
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
    // At 400 columns, 100 rows would need 40000 cells, so the answer is 32768 / 400 = 81 whole
    // rows. The product is taken in 64 bits because it could overflow an int.
    return int64_t{rows} * columns <= cells_per_segment ? rows : cells_per_segment / columns;
}

int screen_columns() { return peek16(bda_segment, bda_columns); }

int cursor_row() { return peek8(bda_segment, bda_cursor_position + 1); }

int cursor_column() { return peek8(bda_segment, bda_cursor_position); }

// Bit 5 of the shape's high byte hides the cursor; the 0607h set at reset leaves it clear.
bool cursor_hidden() { return (high(peek16(bda_segment, bda_cursor_shape)) & 0x20) != 0; }

uint16_t screen_segment() {
    return peek8(bda_segment, bda_video_mode) == 7 ? mono_video_segment : colour_video_segment;
}

uint16_t video_cell(int row, int column) {
    if (row < 0 || column < 0 || row >= screen_rows() || column >= screen_columns()) {
        return word(0x07, ' ');
    }
    // Fits 16 bits because `screen_rows()` keeps the screen within 32768 cells, the last at offset
    // 65534.
    const auto offset = static_cast<uint16_t>((row * screen_columns() + column) * 2);
    return peek16(screen_segment(), offset);
}

void store_video_word(uint16_t segment, uint16_t offset, uint16_t value) {
    report_video_stores(1);
    put_video_word(segment, offset, value);
}

void store_video_text(uint16_t segment, uint16_t offset, uint8_t attribute, const char* text, int count) {
    report_video_stores(std::max(count, 0));
    if (segment != screen_segment() || offset % 2 != 0) {
        return;
    }
    const int first = offset / 2;
    // The run is cut only at the end of the screen, so text longer than its row goes on into the
    // next one.
    const int n = cells_on_screen(first, count);
    uint8_t* bytes = screen_cell_bytes(first);
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
        bytes[2 * k] = static_cast<uint8_t>(text[k]);
        bytes[2 * k + 1] = attribute;
    }
}

void bios_fill_video_cells(int first, int count, uint16_t cell) { fill_cells(first, count, cell); }

void bios_move_video_cells(int to, int from, int count) {
    // Both ranges must lie on the screen: moving 2000 cells from 80 to 0 on an 80 by 25 screen
    // moves 1920. The ranges may overlap, hence `memmove`.
    const int n = std::min(cells_on_screen(to, count), cells_on_screen(from, count));
    if (n > 0) {
        std::memmove(screen_cell_bytes(to), screen_cell_bytes(from), 2 * static_cast<std::size_t>(n));
    }
}

const uint8_t* screen_bytes() { return screen_cell_bytes(0); }

void copy_from_video(uint16_t segment, uint8_t* destination, int count) {
    // `count` is in bytes. Beyond the screen's size nothing is copied, and the rest of
    // `destination` keeps what it held.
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

void port_out(uint16_t port, uint8_t value) { report_port_write(port, value); }
