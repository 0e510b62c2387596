// The notice that the document does not fit: the table is full, memory has
// run out, or an input without a size never ends.
#pragma once

// Shows the notice over the screen, waits for a key, sets `load_stopped`
// and gives the screen back as it was.
void show_too_big_notice();
