// The machine's text screen as the terminal is to show it: each byte of
// video memory as a glyph of the code page the machine has loaded (or its
// ASCII stand-in where the locale is not UTF-8, or where the glyph would
// not take exactly one cell), with its attribute.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/pc/code_pages.h"
#include "platform/terminal/screen_writer.h"

class MachineScreen {
  public:
    explicit MachineScreen(bool utf8) : utf8_(utf8) {}
    // The cells of the machine's screen now, row by row.
    const std::vector<Cell>& cells();
    // The rows of the screen that hold something, each without its
    // trailing blanks, in the locale's encoding, one line each.
    std::string leftover_text();

  private:
    void follow_code_page();

    bool utf8_;
    std::array<char16_t, 256> shown_{};   // what each byte shows as
    const CodePage* shown_for_ = nullptr; // the code page `shown_` was made for
    std::vector<uint8_t> video_;          // video memory as it was copied last
    std::vector<Cell> cells_;
};
