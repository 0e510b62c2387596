// The machine's scrolls not yet sent. A scroll of rows as wide as the
// screen becomes the terminal's own scroll at the next update, before the
// cells are compared, so that the update sends only the rows brought in.
// Scrolls of the same rows between two updates add up to one; a scroll of
// every row of the window is no scroll at all, its rows are sent anew.
#pragma once

#include "platform/terminal/screen_writer.h"

class ScrollQueue {
  public:
    // The machine moved the rows `top` to `bottom`, columns `left` to
    // `right` of a screen `columns` wide, by `by` rows (up when positive).
    void add(ScreenWriter& writer, int columns, int top, int left, int bottom, int right, int by);
    // The scroll waiting goes to the writer.
    void send(ScreenWriter& writer);
    // The screen's rows are all sent anew: a scroll waiting is void.
    void drop() { by_ = 0; }

  private:
    int top_ = 0;
    int bottom_ = 0;
    int by_ = 0; // rows, up when positive; 0: none
};
