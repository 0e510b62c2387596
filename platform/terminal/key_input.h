// The terminal's keyboard: the bytes read from the terminal, put together
// into PC keystrokes by the key assembly, with the waits that tell a lone
// Esc from the start of a sequence.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/code_pages.h"
#include "platform/terminal/key_assembly.h"
#include "platform/terminal/terminal_description.h"

class KeyInput {
  public:
    // `mouse`: the terminal's mouse mode is on, and its reports are read.
    void start(const TerminalDescription& description, bool utf8, bool mouse);
    // Bytes the terminal has sent and the program not read yet.
    static int bytes_waiting(int tty);
    // Takes what the terminal sent into `keys`; with `wait`, first waits
    // until it sends something, `news` or `document` (descriptors, or -1)
    // becomes readable, or `timeout_ms` (when not negative) has passed.
    // False when the terminal's input has ended: it hung up.
    bool take(int tty, int news, bool wait, const CodePage& code_page, std::vector<uint16_t>& keys, int document = -1,
              int timeout_ms = -1);

  private:
    bool read_some(int tty, const CodePage& code_page, std::vector<uint16_t>& keys);

    // The description's keys, whose table is made only when keys are
    // first taken: a table of some hundreds of sequences takes long to
    // make, and taking the terminal comes before the first page, the first
    // wait for a key after it.
    std::vector<TerminalDescription::Key> described_;
    KeyTable table_;
    KeyAssembly assembly_;
};
