// The program on a real terminal: the terminal becomes the PC's screen and
// keyboard for the run, and is given back as it was.
#include <cstdio>

#include "control/startup.h"
#include "platform/terminal/terminal.h"

int main(int argc, char** argv) {
    if (!terminal_start()) {
        std::fputs("pel: needs a terminal to show the document on\n", stderr);
        return 1;
    }
    const int status = pel_main(argc, argv);
    terminal_finish();
    return status;
}
