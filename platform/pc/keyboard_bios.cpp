// The keyboard BIOS, INT 16h: keystrokes leave the type-ahead buffer in the
// order they were typed; an empty buffer makes the caller wait. Also the
// wait between two commands, which a change of the display's size or news
// of the document ends.
#include "platform/pc/keyboard_bios.h"

#include <poll.h>

#include "platform/pc/pc.h"
#include "platform/pc/presenter.h"
#include "platform/pc/registers.h"

namespace {

// A hung-up pipe is readable too: its reader then finds its end.
bool readable(int handle) {
    if (handle < 0) {
        return false;
    }
    pollfd watch{.fd = handle, .events = POLLIN, .revents = 0};
    return ::poll(&watch, 1, 0) > 0;
}

void read_keystroke(Regs& r) {
    while (pc.type_ahead.empty()) {
        presenter().wait_for_key();
    }
    r.ax = pc.type_ahead.front();
    pc.type_ahead.pop_front();
}

} // namespace

void int16(Regs& regs) {
    if (high(regs.ax) == 0x00) {
        read_keystroke(regs);
    }
}

// What arrived before a key is read before it, so that the key acts on
// it; one step at a time, then the key, so that a document that never
// stops arriving cannot hold a key back. Keys typed while the document
// has news are taken as when the program is busy, without waiting.
CommandWait await_command(int news, bool news_now) {
    for (;;) {
        if (take_offered_screen_size()) {
            pc.news_taken_last = false;
            return CommandWait::screen_size;
        }
        const bool has_news = news_now || readable(news);
        if (has_news && !pc.news_taken_last) {
            pc.news_taken_last = true;
            return CommandWait::news;
        }
        if (!pc.type_ahead.empty()) {
            pc.news_taken_last = false;
            return CommandWait::key;
        }
        if (has_news) {
            presenter().busy();
            if (pc.type_ahead.empty() && !pc.offered_size) {
                return CommandWait::news;
            }
            continue;
        }
        pc.news_taken_last = false;
        presenter().wait_for_key_or_news(news);
    }
}
