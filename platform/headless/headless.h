// The headless presenter: the machine without a screen, for tests. Keys
// and standard input come from a script; when the script has run out the
// display may change size, as a terminal's window does, and then the
// keyboard answers Esc (or the end of input, while a line is typed), so
// that every run ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/pc/pc.h"

#include "platform/pc/presenter.h"

struct ScrollHint {
    int top, left, bottom, right, lines;
};

class HeadlessPresenter : public Presenter {
  public:
    void wait_for_key() override;
    void wait_for_line_key() override;
    void busy() override;
    int read_redirected_input(uint8_t* buffer, int capacity) override;
    void window_scrolled(int top, int left, int bottom, int right, int lines) override;

    std::string redirected_input; // standard input when it is not the console
    std::size_t input_position = 0;
    int waits = 0; // times the program waited for a key with none typed
    int busy_calls = 0;
    std::vector<ScrollHint> scrolls;
    // Sizes the display takes, one at each wait with no key typed, before
    // the keyboard answers.
    std::deque<ScreenSize> display_sizes;

  private:
    // A wait that the script answers with `key_at_end` once it has run out.
    void wait_answering(uint16_t key_at_end);
};

HeadlessPresenter& headless();

// A fresh headless machine in the given text mode and geometry, with the
// presenter reset and chosen; the BIOS data area keeps rows - 1 as the
// last row (at most 255), and the machine's log is off.
void headless_start(int columns, int rows, uint8_t video_mode = 3);

// Keystrokes for the type-ahead buffer: scan codes alone, or typed text
// (each byte with its character code; Enter as '\r').
void type_scan_codes(const std::vector<uint8_t>& scan_codes);
void type_text(const std::string& text);

// The screen as text, one line a row, each cell's character byte as it is.
std::string screen_row_text(int row);
