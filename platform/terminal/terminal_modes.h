// The terminal's modes: its line settings as the program found them, the
// raw settings it reads keys in, the alternate screen, the keypad's
// application mode and, when asked for, the mouse's reports, taken at
// start and after a stop, and given back at the end (or by a signal
// handler, from the bytes kept ready).
#pragma once

#include <string>
#include <string_view>
#include <termios.h>

#include "platform/terminal/terminal_description.h"

class TerminalModes {
  public:
    // The controlling terminal, whatever standard input and output are;
    // 0, or why it could not be opened (an errno value).
    int open();
    int fd() const { return fd_; }
    // The mouse's reports are taken with the other modes from now on (for a
    // description that has a mouse mode).
    void report_mouse(bool on) { mouse_ = on; }
    // Raw line settings at once, the alternate screen and the keypad's
    // application mode with the first screen sent; the bytes that give them
    // back are kept ready for the signal handlers, for a terminal of `rows`
    // rows.
    void take(const TerminalDescription& description, int rows);
    // The same again after a stop, when the program is the terminal's
    // foreground job (a job continued in the background would be stopped
    // by touching the terminal). False when it is not.
    bool take_again(const TerminalDescription& description, int rows);
    // The give-back bytes for a terminal of a new height.
    void prepare(const TerminalDescription& description, int rows);
    // A screen's bytes to the terminal, after those that take it when they
    // have not gone yet.
    void send(std::string_view screen);
    // Everything as it was, then `after` written on the normal screen; the
    // terminal is closed.
    void give_back(std::string_view after);
    void close();

  private:
    int fd_ = -1;
    bool mouse_ = false;
    termios saved_{};
    std::string give_back_bytes_;
    std::string taking_bytes_; // the alternate screen and the keypad's mode, until the first screen takes them along
};

// All of `bytes` to `fd`, in one write unless the terminal takes less.
void write_all(int fd, std::string_view bytes);
