/*
 * Keeps a single pending full-width scroll, summing signed distances until it is sent or dropped.
 */
#include "platform/terminal/scroll_queue.h"

#include <cstdlib>

void ScrollQueue::add(ScreenWriter& writer, int columns, int top, int left, int bottom, int right, int by) {
    if (left != 0 || right != columns - 1 || by == 0) {
        return; // the rows that changed are found and sent as any others
    }
    // One range fits, so another range sends the waiting scroll first.
    if (by_ != 0 && (top != top_ || bottom != bottom_)) {
        send(writer);
    }
    top_ = top;
    bottom_ = bottom;
    by_ += by;
    // For rows 2 to 5, a total of 4 exceeds 3: no old row remains.
    if (std::abs(by_) > bottom - top) {
        by_ = 0;
    }
}

void ScrollQueue::send(ScreenWriter& writer) {
    if (by_ != 0) {
        writer.scroll(top_, bottom_, by_);
    }
    by_ = 0;
}
