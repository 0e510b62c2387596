// The go-to-line prompt and the notice that a search found nothing.
#include "console/console.h"
#include "console/display.h"
#include "popups/popups.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

void ask_target_line() {
    draw_box(6, 3, 20, 70, colours.box_attr, colours.box_attr);
    set_cursor_shape(screen.saved_cursor);
    set_cursor(11, 10);
    write_text(screen.use_bios, colours.box_attr, "Enter line to go to  ");
    read_number(view.target_line);
    if (view.target_line < 1) {
        view.target_line = 1;
    }
    screen.saved_cursor = hide_cursor();
    go_to_target();
}

void report_not_found() {
    save_screen();
    draw_box(6, 3, 20, 70, colours.box_attr, colours.box_attr);
    set_cursor(13, 20);
    write_text_stay(screen.use_bios, colours.box_attr, "String not found before end of file");
    set_cursor(18, 20);
    write_text(screen.use_bios, colours.status_attr, " *** Press any key to continue *** ");
    console_write(" ");
    read_key();
    restore_screen();
}
