// The "File too big" notice in its box over the screen. It keeps no data:
// the screen under it goes to the one save area and comes back from it.
#include "document/too_big_notice.h"

#include "console/console.h"
#include "console/display.h"
#include "document/loader.h"
#include "popups/popups.h"

void show_too_big_notice() {
    save_screen();
    draw_box(6, 10, 20, 70, colours.box_attr, colours.box_attr);
    set_cursor(12, 18);
    write_text(screen.use_bios, colours.box_title_attr, " File too big to be displayed in its entirety - ");
    set_cursor(13, 18);
    write_text(screen.use_bios, colours.box_title_attr, "         press any key to continue              ");
    read_key();
    loader.load_stopped = 1;
    restore_screen();
}
