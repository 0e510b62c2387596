// The command loop of the viewer; it returns when Esc is pressed.
#pragma once

void command_loop();
