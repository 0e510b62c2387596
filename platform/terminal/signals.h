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
// SIGTSTP is ignored for the whole run, from before the terminal library
// starts: in raw mode Ctrl-Z is a key like any other, and the library
// leaves a signal that is ignored alone, where it would otherwise catch it
// and, on the way out, redraw a screen that is being freed.
void ignore_stop_signal();
// SIGTERM, SIGHUP, SIGINT and SIGQUIT give the terminal back and end the
// program with 128 + the signal's number; a crash gives it back and then
// takes the course it would have taken without the handler (a sanitizer's
// report, say).
void install_give_back_handlers();
// The program is leaving: the terminal's signal keys work again once its
// modes are given back, and Ctrl-C, Ctrl-\ and Ctrl-Z typed from then on
// change neither the leaving nor the program's status. Called before the
// terminal library gives the terminal back; a signal sent from outside
// (SIGTERM, SIGHUP) still ends the program.
void ignore_signal_keys();
// What those signals do, for the end of the terminal's input as well.
[[noreturn]] void give_back_and_exit(int signal_number);
