// The screen's layout, at start-up and at a new size, which is taken
// between two commands.
#pragma once

#include <cstdint>

// Lays the screen out for its geometry (`last_row` and `columns`), at
// start-up and at a new size alike: the title row's fields. Returns the
// text rows a page has on it: below 4 rows there is no text area, and a
// page of one line keeps every move within the document.
int16_t lay_out_screen();

// The screen has changed size: the layout start-up derives from the
// geometry is derived anew, the top line kept where the page allows it,
// and the whole screen drawn again, the help panel included if shown.
void follow_screen_size();
