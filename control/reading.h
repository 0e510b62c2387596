// How the document is read, as the command line chose before start-up: the
// code page it is shown in, whether it and its name are UTF-8, -L and -R.
// Start-up hands it to the loader and names the code page on the title row.
#pragma once

#include "document/loader.h"

extern Reading reading; // the one choice, for the whole run

// The choice back as at program start: code page 437, bytes, not large,
// no colours.
void reset_reading();
