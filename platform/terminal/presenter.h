// The terminal presenter's record, shared by its files: the curses screen
// on /dev/tty, the terminal's saved settings, the glyphs and colour depth it
// draws with and the colour pairs it has made so far, the keystrokes it
// is putting together from the terminal's input and the key codes it taught
// the terminal library, the shadow of the cells it last presented (so that
// only changed rows are looked at and only changed cells sent), the scroll
// not yet sent and the terminal's scroll region, and when it last presented
// and looked at the keyboard.
//
// The PC's text screen is the largest that fits the terminal, up to 132
// columns and 50 rows, at the terminal's top left; the rest of a larger
// terminal stays blank.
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

// A string capability of the terminal, without the delays it may ask for;
// empty when the terminal has none.
std::string terminal_capability(const char* name);

// The machine shown on the user's terminal and fed from its keyboard.
class TerminalPresenter : public Presenter {
  public:
    using Clock = std::chrono::steady_clock;

    std::string start(bool colours); // empty, or why the terminal cannot be taken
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
    ScreenSize pc_screen_size() const;
    // Output (screen.cpp).
    void present();
    cchar_t cell_character(uint16_t cell);
    void present_row(int row, int columns, bool stale);
    bool cursor_shown() const;
    void place_cursor();
    void fit_shadow();
    void resized();
    // Scrolling (scrolling.cpp).
    void choose_scrolling();
    bool can_scroll(int by) const;
    void send_scroll();
    void set_region(int top, int bottom);
    void give_region_back(bool rows_below_region, bool cursor_shown);
    void send_own_bytes();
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
    std::vector<KeyEvent> key_events_;    // what the items of one key came to
    std::vector<uint8_t> video_;          // video memory as this presenting found it
    std::vector<uint8_t> shadow_;         // the cells as last presented, laid out as video memory
    int shadow_columns_ = 0;              // the width of the screen the shadow is of
    std::vector<char> stale_rows_;        // rows whose terminal content is not known: sent whole
    std::vector<cchar_t> run_;            // the changed cells of a row, side by side
    std::bitset<256> pairs_made_;         // colour pairs already made
    bool curses_ahead_ = false;           // the curses screen holds changes not yet presented
    bool size_changed_ = false;           // the terminal changed size during this wait for a key

    // A scroll of full-width rows the machine made and the terminal has not
    // been sent yet; scrolls of the same rows add up.
    struct Scroll {
        int top = 0;
        int bottom = 0;
        int by = 0; // rows, up when positive; 0: none
    };
    Scroll scroll_;
    int region_top_ = 0; // the terminal's scroll region; -1: not known
    int region_bottom_ = -1;
    bool region_kept_ = false; // the region may stay set while rows are written
    std::string set_region_, scroll_up_, scroll_down_, scroll_up_by_, scroll_down_by_, save_cursor_, restore_cursor_,
        move_cursor_;
    std::string own_bytes_; // the presenter's own control sequences, sent before the next refresh

    Clock::time_point last_present_{};
    Clock::time_point last_look_{}; // when busy() last took in typed keys
};
