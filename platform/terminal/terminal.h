// The terminal presenter: the user's terminal becomes the PC's screen and
// keyboard for the whole run.
#pragma once

#include <optional>
#include <string>

#include "platform/pc/pc.h"
#include "platform/terminal/palette.h"

// Takes the terminal (/dev/tty, whatever standard input and output are):
// the largest screen that fits it, up to `largest`, becomes the PC's text
// screen, and follows the terminal's size between two commands; the
// terminal presenter is chosen. Without `colours` the screen shows as it
// does on a terminal that has none; `palette` is the one asked for, else
// the terminal's announcing of direct colour chooses. With `mouse` the
// terminal's mouse reports its wheel and clicks (where its description has
// a mouse mode), which type the keys they stand for, until the terminal is
// given back. Gives an empty text then; otherwise one line that tells why
// not (no terminal, a terminal type terminfo does not know, a terminal that
// cannot place the cursor) and what to do.
std::string terminal_start(ScreenSize largest, bool colours, std::optional<Palette> palette, bool mouse);

// Gives the terminal back as it was. Text left on the PC's screen (a
// message the program ended with) is written out on the terminal's normal
// screen so that it can still be read; a blank screen leaves nothing.
void terminal_finish();
