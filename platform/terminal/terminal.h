// The terminal presenter: the user's terminal becomes the PC's screen and
// keyboard for the whole run.
#pragma once

// Takes the terminal (/dev/tty, whatever standard input and output are):
// its size at this moment becomes the PC's text screen, fixed for the run,
// and the terminal presenter is chosen. Without `colours` the screen shows
// as it does on a terminal that has none. False when there is no terminal.
bool terminal_start(bool colours);

// Gives the terminal back as it was. Text left on the PC's screen (a
// message the program ended with) is written out on the terminal's normal
// screen so that it can still be read; a blank screen leaves nothing.
void terminal_finish();
