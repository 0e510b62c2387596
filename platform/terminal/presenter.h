// The terminal presenter's record, shared by its files: the curses screen
// on /dev/tty, the terminal's saved settings, the glyphs and colour depth it
// draws with and the colour pairs it has made so far, the keystrokes it
// is putting together from the terminal's input and the key codes it taught
// the terminal library, the shadow of the cells it last presented (so
// that only changed cells are sent) and when it last presented.
#pragma once

#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <curses.h>
#include <string>
#include <termios.h>
#include <vector>

#include "platform/pc/presenter.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/key_assembly.h"

// The machine shown on the user's terminal and fed from its keyboard.
class TerminalPresenter : public Presenter {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr uint32_t unknown_cell = 0xFFFFFFFF; // a shadow cell whose terminal content is not known

    bool start(bool colours);
    void finish();

    void wait_for_key(bool line_input) override;
    void busy() override;
    int read_redirected_input(uint8_t* buffer, int capacity) override;
    void window_scrolled(int top, int left, int bottom, int right, int lines) override;

  private:
    // Taking and giving back the terminal (terminal.cpp).
    void choose_glyphs();
    void follow_code_page();
    void choose_colours(bool wanted);
    void prepare_signals();
    void close_terminal_files();
    std::string leftover_text();
    // Output (screen.cpp).
    void present();
    cchar_t cell_character(uint16_t cell);
    void place_cursor();
    void resized();
    // Input (input.cpp).
    void teach_keys();
    bool hung_up() const;
    bool take_keystroke(bool wait);
    int bytes_waiting() const;
    bool await_input() const;
    bool take_input(bool wait, int escape_delay);

    SCREEN* screen_ = nullptr;
    FILE* output_ = nullptr;
    FILE* input_ = nullptr;
    termios saved_settings_{};
    bool utf8_ = false; // the locale's characters are UTF-8
    ColourDepth depth_ = ColourDepth::none;
    std::array<wchar_t, 256> shown_{};    // what each byte shows as
    const CodePage* shown_for_ = nullptr; // the code page `shown_` was made for
    KeyAssembly keys_;                    // keystrokes being put together, and the key codes taught
    std::vector<uint32_t> shadow_;        // the cells as last presented, in reading order
    std::bitset<256> pairs_made_;         // colour pairs already made
    bool curses_ahead_ = false;           // the curses screen holds changes not yet presented
    Clock::time_point last_present_{};
};
