// The viewer from start to end, over whatever machine has been chosen.
#pragma once

#include <string>

#include "control/settings.h"
#include "document/line_table.h"

// What the viewer takes from its surroundings besides the document: the
// settings file of the root directory, and where the texts of lines are
// stored. Tests and tools give their own.
struct Surroundings {
    std::string settings_root = default_settings_root;
    LineStorage line_storage = allocate_from_heap;
    // The most memory a stream's index and memory copy may take under -L;
    // 0: a quarter of the machine's memory, within its limits.
    uint64_t kept_bound = 0;
};

// Start-up, loading and the screen after loading for `document`, the
// document argument of the command line ("-": standard input; nullptr:
// standard input unless it is the console, else the name is asked for).
// False when the program ended there with one of its two refusals (a
// screen of more than 132 columns or 50 rows, a document that does not
// open), its message shown.
bool start_viewer(const char* document, const Surroundings& surroundings = {});
// After Esc: the cursor as it was at start, the screen cleared.
void shut_down();

// The exit status once the viewer has shut down: 0 after Esc and after a
// screen too large; 1 when the document did not open, or a read error
// ended it early or struck while a line was read back, so that a script
// can tell.
int exit_status();

// The viewer from start-up to shutdown. Returns `exit_status()`.
int view_document(const char* document, const Surroundings& surroundings = {});

// The lines pel writes on standard error once the terminal is given back,
// each with its line end: why the document did not open ("pel: NAME:
// CAUSE"), or that a read error ended it or struck while a line was read
// back, and how many bytes had been read; that the "File too big" notice
// stopped the loading, and that -L shows the whole document, or, for an input that did not end within its limit, how
// much of it was shown. Empty when none of these happened.
std::string closing_note();
