// The terminal presenter: the machine shown on the user's terminal and fed
// from its keyboard, made of parts that each own their records: the
// terminal's description, its modes (taken and given back), the writer
// with its shadow of the screen, the machine's scrolls not yet sent, the
// machine's screen as cells, and the keyboard.
//
// The PC's text screen is the largest that fits the terminal, up to the
// largest the program asks for, at the terminal's top left; the rest of a
// larger terminal stays blank.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/pc.h"
#include "platform/pc/presenter.h"
#include "platform/terminal/key_input.h"
#include "platform/terminal/machine_screen.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/scroll_queue.h"
#include "platform/terminal/terminal_description.h"
#include "platform/terminal/terminal_modes.h"

class TerminalPresenter : public Presenter {
  public:
    using Clock = std::chrono::steady_clock;

    // Empty, or why the terminal cannot be taken.
    std::string start(ScreenSize largest, bool colours, std::optional<Palette> palette, bool mouse);
    void finish();

    void wait_for_key() override;
    void wait_for_key_or_news(int news) override;
    void busy() override;
    void first_page_complete() override;
    int read_redirected_input(uint8_t* buffer, int capacity) override;
    void window_scrolled(int top, int left, int bottom, int right, int lines) override;
    void rows_scrolled_most(int top, int bottom) override;

  private:
    void present();
    void wait_for(int document);
    void take_keys(bool wait, int document = -1, int timeout_ms = -1);
    void take_news();
    void resized();
    void continued();
    ScreenSize terminal_size() const;
    ScreenSize pc_screen_size() const;

    bool started_ = false;
    TerminalDescription description_;
    TerminalModes modes_;
    std::optional<ScreenWriter> writer_;
    std::optional<MachineScreen> machine_screen_;
    ScrollQueue scrolls_;
    KeyInput keys_;
    std::vector<uint16_t> typed_; // the keystrokes of one read, reused
    int news_ = -1;               // readable when a signal brought news
    ScreenSize size_{0, 0};       // the terminal's
    ScreenSize largest_{0, 0};    // the largest PC screen the program is made for
    int shown_rows_ = 0;          // the machine's screen as last presented
    int shown_columns_ = 0;
    bool size_changed_ = false; // the terminal changed size during this wait for a key
    // The last wait ended at the document's news: what the program drew
    // since came from reading it, not from a key.
    bool woken_by_news_ = false;
    Clock::time_point last_present_{};
    Clock::time_point last_look_{}; // when busy() last took in typed keys
};
