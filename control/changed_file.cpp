// The count again shows its progress on the status row, as the first count
// did; the page is drawn once it is done, with its top line kept where the
// lines still reach it.
#include "control/changed_file.h"

#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "console/display.h"
#include "control/frame.h"
#include "document/document.h"
#include "document/file_changes.h"
#include "document/loader.h"
#include "popups/popups.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

constexpr char changed_note[] = "The file has changed since it was read; this is what it holds now";

bool note_shown = false; // the note of a change is on the status row

void restore_status_row() {
    blank_status_row();
    show_last_progress();
    draw_legend();
}

void show_changed_note() {
    blank_status_row();
    const auto length = static_cast<int16_t>(std::strlen(changed_note));
    set_cursor(screen.last_row, static_cast<int16_t>(screen.columns > length ? (screen.columns - length) / 2 : 0));
    write_text(screen.use_bios, colours.status_attr, changed_note);
    note_shown = true;
}

} // namespace

void follow_changed_file() {
    if (note_shown) {
        note_shown = false;
        restore_status_row();
    }
    if (!counted_file_changed()) {
        return;
    }
    const bool help_was_shown = drop_help();
    blank_status_row();
    const Recount found = count_file_again();
    fit_view(view.page_height);
    view.total_shown = document_lines();
    draw_page(text_area_top);
    draw_title_fields();
    if (found == Recount::lines_moved) {
        show_changed_note();
    } else {
        restore_status_row();
    }
    if (help_was_shown) {
        show_help();
    }
}

void reset_changed_file() { note_shown = false; }
