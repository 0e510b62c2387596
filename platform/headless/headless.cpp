// The headless presenter and the helpers tests use to drive the machine.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstddef>

#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_memory.h"

// Stands in for a display and keyboard so that a test run cannot hang. A wait either offers the
// next scripted screen size or queues one last key, scroll hints and busy calls are only recorded,
// and redirected input comes from a string. Starting resets the machine and the one shared
// presenter together, so keys and scripts are set up after it.
void HeadlessPresenter::wait_for_key() { wait_answering(pc_key::escape); }

void HeadlessPresenter::wait_for_line_key() { wait_answering(pc_key::ctrl_z); }

void HeadlessPresenter::wait_answering(uint16_t key_at_end) {
    ++waits;
    // A size change queues no key, so a caller that loops until one comes, as the DOS line reader
    // does, waits again: with two sizes scripted, the third wait delivers the key.
    if (!display_sizes.empty()) {
        offer_screen_size(display_sizes.front());
        display_sizes.pop_front();
        return;
    }
    pc.type_ahead.push_back(key_at_end);
}

void HeadlessPresenter::busy() { ++busy_calls; }

int HeadlessPresenter::read_redirected_input(uint8_t* buffer, int capacity) {
    // A capacity below zero would turn huge in the cast; at the end of the string n is 0.
    const std::size_t n = std::min(redirected_input.size() - input_position, static_cast<std::size_t>(capacity));
    redirected_input.copy(reinterpret_cast<char*>(buffer), n, input_position);
    input_position += n;
    return static_cast<int>(n);
}

void HeadlessPresenter::window_scrolled(int top, int left, int bottom, int right, int lines) {
    scrolls.push_back({top, left, bottom, right, lines});
}

HeadlessPresenter& headless() {
    static HeadlessPresenter instance;
    return instance;
}

void headless_start(int columns, int rows, uint8_t video_mode) {
    // For 300 rows the last row is held at 255 while the count stays 300; 0 rows give 0 and 1.
    pc_reset(video_mode, columns, static_cast<uint8_t>(std::clamp(rows - 1, 0, 255)), std::max(rows, 1));
    headless() = HeadlessPresenter{};
    set_presenter(headless());
}

void type_scan_codes(const std::vector<uint8_t>& scan_codes) {
    for (const uint8_t code : scan_codes) {
        pc.type_ahead.push_back(keystroke(code));
    }
}

void type_text(const std::string& text) {
    for (const char c : text) {
        pc.type_ahead.push_back(keystroke(c == '\r' ? scan_code::enter : 0, static_cast<uint8_t>(c)));
    }
}

std::string screen_row_text(int row) {
    std::string text;
    for (int column = 0; column < screen_columns(); ++column) {
        text += static_cast<char>(low(video_cell(row, column)));
    }
    return text;
}
