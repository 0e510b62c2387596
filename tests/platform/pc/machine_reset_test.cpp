// A reset of the stand-in machine: its memory is new whatever the run before
// it left anywhere in it, and whoever watches it from outside goes on
// watching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/pc/bios_data_area.h"
#include "platform/pc/machine_watcher.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_bios.h"
#include "platform/pc/video_memory.h"
#include "tests/support/machine_log.h"

namespace {

TEST(MachineReset, LeavesOnlyTheFreshMachinesOwnBytes) {
    constexpr std::size_t bda_start = 0x400;
    constexpr std::size_t bda_end = 0x500;
    constexpr std::size_t screen_start = 0xB8000;
    constexpr std::size_t screen_end = screen_start + 4000; // 80 x 25 cells of two bytes
    for (const uint8_t left_over : {uint8_t{0x5A}, uint8_t{0xFF}}) {
        std::fill(pc.memory.begin(), pc.memory.end(), left_over);
        pc_reset(3, 80, 24);
        std::size_t unclean = 0;
        for (std::size_t at = 0; at < pc.memory.size(); ++at) {
            const bool machines_own = (at >= bda_start && at < bda_end) || (at >= screen_start && at < screen_end);
            unclean += (!machines_own && pc.memory[at] != 0) ? 1 : 0;
        }
        EXPECT_EQ(unclean, 0u) << "bytes left of " << int{left_over};
        EXPECT_EQ(video_cell(0, 0), 0x0720);
        EXPECT_EQ(video_cell(24, 79), 0x0720);
        EXPECT_EQ(peek8(bda_segment, bda_video_mode), 3);
        EXPECT_EQ(peek16(bda_segment, bda_cursor_position), 0);
    }
}

// A watcher is told of each call while it is installed, and a reset of the
// machine leaves it installed; the machine does what each call asks either
// way, watched or not.
TEST(MachineReset, AWatcherIsToldOfEachCallWhileInstalled) {
    MachineLog log;
    watch_machine(nullptr);
    pc_reset(3, 80, 24);
    Regs place{.ax = 0x0200, .bx = 0, .cx = 0, .dx = 0x0305};
    int10(place);
    port_out(0x3D8, 0x29);
    EXPECT_EQ(peek16(bda_segment, bda_cursor_position), 0x0305);

    watch_machine(&log);
    place.dx = 0x0406;
    int10(place);
    port_out(0x3D8, 0x29);
    store_video_word(0xB800, 0, 0x0741);
    ASSERT_EQ(log.bios_calls.size(), 1u);
    EXPECT_EQ(log.bios_calls[0].interrupt, 0x10);
    EXPECT_EQ(log.bios_calls[0].regs.dx, 0x0406);
    EXPECT_EQ(log.port_writes, (std::vector<std::pair<uint16_t, uint8_t>>{{0x3D8, 0x29}}));
    EXPECT_EQ(log.direct_video_stores, 1);
    EXPECT_EQ(peek16(bda_segment, bda_cursor_position), 0x0406);

    pc_reset(3, 80, 24);
    int10(place);
    EXPECT_EQ(log.bios_calls.size(), 2u) << "a reset of the machine keeps its watcher";

    watch_machine(nullptr);
    int10(place);
    EXPECT_EQ(log.bios_calls.size(), 2u);
}

} // namespace
