// The command line's choice of how the document is read.
#include "control/reading.h"

Reading reading;

void reset_reading() { reading = Reading{}; }
