// The command loop of the viewer.
#pragma once

// Reads keys and runs the command of each, until Esc, which it takes and
// returns on; keys without a command do nothing at all.
void command_loop();
