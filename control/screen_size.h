// A new screen size, taken between two commands.
#pragma once

// The screen has changed size: the layout start-up derives from the
// geometry is derived anew, the top line kept where the page allows it,
// and the whole screen drawn again, the help panel included if shown.
void follow_screen_size();
