// The machine's text screen as the terminal is to show it: its cells read
// where they lie in video memory, and what each byte shows as, a glyph of
// the code page the machine has loaded (or its ASCII stand-in where the
// locale is not UTF-8, or where the glyph would not take exactly one cell).
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/code_pages.h"
#include "platform/terminal/screen_writer.h"

class MachineScreen {
  public:
    explicit MachineScreen(bool utf8) : utf8_(utf8) {}
    // The cells of the machine's screen now, row by row, two bytes each as
    // video memory holds them: valid until the machine runs again.
    static const uint8_t* cells();
    // What each byte of a cell shows as now.
    const Glyphs& glyphs();
    // The rows of the screen that hold something, each without its
    // trailing blanks, in the locale's encoding, one line each.
    std::string leftover_text();

  private:
    bool utf8_;
    Glyphs shown_{};                      // what each byte shows as
    const CodePage* shown_for_ = nullptr; // the code page `shown_` was made for
};
