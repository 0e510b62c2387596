// Giving the terminal back when the program is ended from outside, and
// hearing of the terminal's new size and of a continue after a stop: a
// signal handler cannot work out bytes, so the bytes that undo the
// terminal's modes and its saved line settings are kept ready here, and
// the signals the presenter acts on later are noted for it, with a byte
// on a pipe that wakes its wait for input.
#pragma once

#include <string_view>
#include <termios.h>

// What to write to `tty` and which settings to restore on it. Called at
// start and again whenever the terminal's size changes the bytes.
void prepare_give_back(int tty, const termios& settings, std::string_view bytes);
// The terminal has been given back the ordinary way; a signal now only ends.
void forget_give_back();
// SIGTSTP is ignored for the whole run: in raw mode Ctrl-Z is a key like
// any other, and a stop sent from outside (SIGSTOP) cannot be caught.
void ignore_stop_signal();
// Every signal whose default ends the program (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
// SIGXFSZ) gives the terminal back and ends the program as that signal; a
// crash gives it back and then takes the course it would have taken
// without the handler (a sanitizer's report, say).
void install_give_back_handlers();
// The program is leaving: the terminal's signal keys work again once its
// modes are given back, and Ctrl-C, Ctrl-\ and Ctrl-Z typed from then on
// change neither the leaving nor the program's status. A signal sent from
// outside (SIGTERM, SIGHUP) still ends the program.
void ignore_signal_keys();
// What those signals do, for the end of the terminal's input as well: the
// terminal given back, and the program ended by `signal_number`, without a
// core file.
[[noreturn]] void give_back_and_end(int signal_number);

// SIGWINCH and SIGCONT are noted from now on. The descriptor becomes
// readable when one came; taking the news empties it. -1 (errno says why)
// when its pipe cannot be made.
int watch_terminal_signals();
struct TerminalNews {
    bool resized = false;   // the terminal may have a new size
    bool continued = false; // the program was stopped and has been continued
};
TerminalNews take_terminal_news();
