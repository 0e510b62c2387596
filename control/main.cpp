// The program on a real terminal: the command line is answered first, with
// no terminal needed; then the terminal becomes the PC's screen and
// keyboard for the run, and is given back as it was.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>

#include "console/display.h"
#include "control/options.h"
#include "control/reading.h"
#include "control/settings.h"
#include "control/startup.h"
#include "platform/pc/code_pages.h"
#include "platform/pc/escaped_text.h"
#include "platform/pc/pc.h"
#include "platform/terminal/terminal.h"
#include "search/search_state.h"

namespace {

// NO_COLOR, set and not empty, asks for no colours; a settings file is the
// user's own choice of colours and wins.
bool colours_wanted() {
    const char* no_color = std::getenv("NO_COLOR");
    return no_color == nullptr || no_color[0] == '\0' || settings_file_found();
}

// A descriptor of 0 to 2 that is closed would be the next file opened (the
// terminal's, say, which a reader of standard input would then take as the
// document and close): each is opened on /dev/null first. Whether standard
// input was closed.
bool open_closed_standard_files() {
    bool input_closed = false;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY); // the lowest free descriptor: this one
            input_closed = input_closed || fd == 0;
        }
    }
    return input_closed;
}

// The settings files that did not open for want of a descriptor, which
// the viewer took as none: a line each.
std::string unopened_files_note() {
    std::string note;
    for (const UnopenedFile& file : pc.unopened_files) {
        note += "pel: " + escaped_text(file.name) + " could not be opened: " + std::strerror(file.error) + "\n";
    }
    return note;
}

} // namespace

int main(int argc, char** argv) {
    const bool input_closed = open_closed_standard_files();
    // A closed pipe is a write that fails, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    const CommandLine command = read_command_line(argc, argv);
    if (command.request != Request::view) {
        return answer_command_line(command);
    }
    if (const std::string problem =
            terminal_start({widest_screen, last_row_limit + 1}, colours_wanted(), command.palette, command.mouse);
        !problem.empty()) {
        std::fprintf(stderr, "pel: %s\n", problem.c_str());
        return 1;
    }
    pc.stdin_closed = input_closed;
    reading = {command.code_page, command.utf8, command.large, command.colours, command.follow};
    search_in_either_case(command.ignore_case ? &find_code_page(command.code_page)->small_letters : nullptr);
    const int status = view_document(command.document);
    terminal_finish();
    const std::string unopened = unopened_files_note();
    std::fputs((closing_note() + unopened).c_str(), stderr);
    return unopened.empty() ? status : 1;
}
