// The viewer from start to end, over whatever machine has been chosen.
#pragma once

// Start-up, loading and the screen after loading; false when the program
// ended there with one of its two refusals.
bool start_viewer(int argc, char** argv);
// After Esc: the cursor as it was at start, the screen cleared.
void shut_down();

// The whole run. Returns the exit status: 0 after Esc and after both refusals.
int pel_main(int argc, char** argv);
