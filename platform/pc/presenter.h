// The one interface behind which the machine is shown and fed: a headless
// presenter for tests and tools, the terminal for users, and the web page.
// The services of the machine call it whenever the program waits for the
// user or is busy.
#pragma once

#include <cstddef>
#include <cstdint>

class Presenter {
  public:
    virtual ~Presenter() = default;
    // The program waits for a keystroke: show what it has drawn, then block
    // until the type-ahead buffer holds a key, or until the display has
    // changed size (offered to the machine with `offer_screen_size`; the
    // caller decides whether it waits on).
    virtual void wait_for_key() = 0;
    // The same for a keystroke of a line that DOS reads with its line
    // editing rather than for the keyboard BIOS; a presenter that does not
    // tell the two apart waits as for any key.
    virtual void wait_for_line_key() { wait_for_key(); }
    // The program waits for a command while its document may still grow:
    // as `wait_for_key`, and the wait also ends once `news` (a descriptor,
    // or -1 for none) is readable. A presenter that never blocks may leave
    // the descriptor to its caller, who looks at it first.
    virtual void wait_for_key_or_news(int /*news*/) { wait_for_key(); }
    // The program is busy (loading): take in what the user typed and show
    // the screen now and then, never so often that it slows the work down.
    virtual void busy() = 0;
    // The first page of the document is complete while loading goes on: a
    // presenter that holds back its first showing while the program is
    // busy may show the screen now. Nothing by default.
    virtual void first_page_complete() {}
    // The program is about to read up to `count` bytes of the open file
    // `handle` at `offset` (-1: where the handle stands): a presenter whose
    // files come in late (the web page's, from the browser as they are read)
    // brings those bytes in first. Nothing by default.
    virtual void file_read_coming(int /*handle*/, int64_t /*offset*/, std::size_t /*count*/) {}
    // Standard input that is not the console: the next bytes, 0 at its end.
    virtual int read_redirected_input(uint8_t* buffer, int capacity) = 0;
    // The video BIOS moved the rows of a window by `lines` (up when
    // positive); a presenter may use this to scroll instead of repainting.
    virtual void window_scrolled(int top, int left, int bottom, int right, int lines) = 0;
    // The rows, as wide as the screen, that the program scrolls most: a
    // presenter may make ready for their scrolls before the first. Nothing
    // by default.
    virtual void rows_scrolled_most(int /*top*/, int /*bottom*/) {}
};

// The presenter the machine reports to. There is no default: the machine
// names no presenter, so whoever runs it chooses one first; asked for
// before that, it says so on standard error and stops the program.
Presenter& presenter();
void set_presenter(Presenter& p);
