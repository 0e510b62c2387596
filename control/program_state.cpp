// Every long-lived record back as at program start, each by its owner.
#include "control/program_state.h"

#include "console/display.h"
#include "console/standard_input.h"
#include "control/arrivals.h"
#include "control/changed_file.h"
#include "control/frame.h"
#include "control/reading.h"
#include "document/document.h"
#include "document/following.h"
#include "document/line_table.h"
#include "document/loader.h"
#include "popups/popups.h"
#include "search/search_state.h"
#include "viewport/view_state.h"

// Puts the viewer's records back by calling their owners' resets in turn; the name and failure
// startup.cpp keeps for its messages are left out, as start_viewer clears them itself.
void reset_program_state() {
    reset_display();
    reset_view();
    reset_search();
    reset_help();
    reset_frame();
    // This drops the command line's choice too, so `reading` has to be filled after the reset and
    // before view_document.
    reset_reading();
    reset_arrivals();
    reset_line_table();
    reset_loader();
    reset_following();
    reset_built_lines();
    reset_standard_input();
    reset_changed_file();
}
