// The web presenter: the page's grid becomes the PC's screen and the
// browser's key events its keyboard. The program runs inside the browser's
// event loop, so a wait for a key cannot block: under emscripten's Asyncify
// the run's stack is put aside, the browser goes on, and the run resumes
// when the page wakes it (a key, a file handed over). Loading gives the
// browser a turn now and then, so that the page shows the progress line and
// takes keys while the document is read.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pc/presenter.h"

class WebPresenter : public Presenter {
  public:
    using Clock = std::chrono::steady_clock;

    // A fresh PC of the given size for one run, with this presenter chosen.
    // `named`: the run was given the document's name.
    void start(int columns, int rows, bool named);

    void wait_for_key() override;
    void wait_for_line_key() override;
    void busy() override;
    void file_read_coming(int handle, int64_t offset, std::size_t count) override;
    int read_redirected_input(uint8_t* buffer, int capacity) override;
    void window_scrolled(int top, int left, int bottom, int right, int lines) override;

    // The cells and the cursor to the page; `state` tells the page (and
    // tests) what the program is doing: "waiting key", "waiting line" or
    // "busy".
    void present(const char* state);
    // Every wait for a key from now on is answered with Esc (the end of
    // input while a line is typed), so that the run ends; nothing more is
    // shown.
    void end_run() { ending_ = true; }
    // The window has room for a screen of another size: it is offered to the
    // machine, which takes it when the viewer waits for a command, and a
    // wait for a key ends so that the viewer can take it at once.
    void offer_size(int columns, int rows);
    // The run was given no name, and the program waits for a typed line.
    bool waits_for_unnamed_line() const;

  private:
    // `line_input`: the key is for a line DOS reads.
    void wait(bool line_input);

    bool ending_ = false;
    bool waiting_for_line_ = false;
    bool size_offered_ = false; // during this wait
    bool named_ = false;
    Clock::time_point last_present_{};
    std::vector<uint16_t> cells_; // little-endian words, as video memory holds them
};

WebPresenter& web_presenter();
