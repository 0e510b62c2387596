// A headless presenter that looks at the machine each time the program
// waits for a key, and then types the next step of its script: a way to see
// a prompt or a notice while it is on the screen.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/headless/headless.h"

// The machine as the program left it when it began to wait.
struct Glimpse {
    bool line_input;
    std::vector<uint16_t> cells;
    int cursor_row;
    int cursor_column;
    uint16_t cursor_shape;
};

class WatchingPresenter : public HeadlessPresenter {
  public:
    // Takes over from the headless presenter until it is destroyed.
    WatchingPresenter();
    ~WatchingPresenter() override;
    WatchingPresenter(const WatchingPresenter&) = delete;
    WatchingPresenter& operator=(const WatchingPresenter&) = delete;

    // Each wait takes a glimpse and runs the next step; with no step left
    // the keyboard answers as the headless presenter does.
    void wait_for_key() override;
    void wait_for_line_key() override;

    std::deque<std::function<void()>> script;
    std::vector<Glimpse> glimpses;

  private:
    void watch(bool line_input);
};
