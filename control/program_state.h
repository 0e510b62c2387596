// The viewer's long-lived records, each kept by the folder whose subsystem
// it describes, all back to their values of program start at once.
#pragma once

// Every record back to its initial value, as at program start.
void reset_program_state();
