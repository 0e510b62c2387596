// The buffered standard-input stream behind `read_line` and `read_number`.
#pragma once

// Forgets what was buffered and that the input had ended, as at start.
void reset_standard_input();
