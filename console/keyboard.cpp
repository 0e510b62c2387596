// Keystrokes through the keyboard BIOS, known by their scan code alone, and
// the wait for a command, which a new screen size or the document's news
// also ends.
#include "console/console.h"

#include <cstdint>

#include "platform/pc/keyboard_bios.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"

int16_t read_key() {
    Regs r{.ax = 0x0000};
    int16(r);
    return high(r.ax);
}

int16_t read_command_key(int news, bool news_now) {
    switch (await_command(news, news_now)) {
    case CommandWait::screen_size: return new_screen_size;
    case CommandWait::news: return document_news;
    case CommandWait::key: break;
    }
    return read_key();
}

const std::deque<uint16_t>& typed_keystrokes() { return pc.type_ahead; }
