// Giving the terminal back when the program is stopped from outside: a
// signal handler cannot call the terminal library, so the bytes that undo
// its modes and the terminal's saved line settings are kept ready here.
#pragma once

#include <string_view>
#include <termios.h>

// What to write to `tty` and which settings to restore on it. Called at
// start and again whenever the terminal's size changes the bytes.
void prepare_give_back(int tty, const termios& settings, std::string_view bytes);
// The terminal has been given back the ordinary way; a signal now only ends.
void forget_give_back();
// SIGTERM, SIGHUP, SIGINT and SIGQUIT give the terminal back and end the
// program with 128 + the signal's number; a crash gives it back and then
// takes its ordinary course.
void install_give_back_handlers();
// What those signals do, for the end of the terminal's input as well.
[[noreturn]] void give_back_and_exit(int signal_number);
