// The whole screen to and from the one save area, one block copy each way.
// A CGA's display is dark while a copy runs; on EGA, VGA and MCGA the
// bright-background selection is made again afterwards.
#include "console/console.h"
#include "console/display.h"
#include "platform/pc/pc.h"
#include "platform/pc/video_memory.h"
#include "popups/popups.h"

namespace {

bool blanks_cga_display() { return screen.video_mode != 7 && screen.use_bios; }

void before_copy() {
    if (blanks_cga_display()) {
        port_out(cga_mode_control_port, screen.cga_video_off);
    }
}

void after_copy() {
    if (blanks_cga_display()) {
        port_out(cga_mode_control_port, screen.cga_video_on);
    }
    if (in_ega_vga_family(screen.adapter)) {
        set_blink(screen.blink_mode);
    }
}

} // namespace

void save_screen() {
    before_copy();
    copy_from_video(screen.video_segment, screen.save_area, screen.screen_bytes);
    after_copy();
}

void restore_screen() {
    before_copy();
    copy_to_video(screen.video_segment, screen.save_area, screen.screen_bytes);
    after_copy();
}
