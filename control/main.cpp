// The program on a real terminal: the command line is answered first, with
// no terminal needed; then the terminal becomes the PC's screen and
// keyboard for the run, and is given back as it was.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/display.h"
#include "control/options.h"
#include "control/settings.h"
#include "control/startup.h"
#include "document/loader.h"
#include "platform/terminal/terminal.h"

namespace {

// NO_COLOR, set and not empty, asks for no colours; a settings file is the
// user's own choice of colours and wins.
bool colours_wanted() {
    const char* no_color = std::getenv("NO_COLOR");
    return no_color == nullptr || no_color[0] == '\0' || settings_file_found();
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine command = read_command_line(argc, argv);
    if (command.request != Request::view) {
        return answer_command_line(command);
    }
    if (const std::string problem = terminal_start(colours_wanted()); !problem.empty()) {
        std::fprintf(stderr, "pel: %s\n", problem.c_str());
        return 1;
    }
    screen.code_page = command.code_page;
    screen.utf8 = command.utf8;
    loader.large = command.large;
    const int status = view_document(command.document);
    terminal_finish();
    std::fputs(closing_note().c_str(), stderr);
    return status;
}
