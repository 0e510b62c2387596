/*
 * Turns the character cells of the PC's video memory into glyphs the terminal can show, through a
 * table of 256 entries that is made again when the loaded code page is another; the leftover text
 * is read through that same table.
 */
#include "platform/terminal/machine_screen.h"

#include <cwchar>

#include "platform/pc/pc.h"
#include "platform/pc/video_memory.h"

const uint8_t* MachineScreen::cells() { return screen_bytes(); }

const Glyphs& MachineScreen::glyphs() {
    if (shown_for_ == pc.code_page) {
        return shown_;
    }
    shown_for_ = pc.code_page;
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<uint8_t>(byte);
        const auto glyph = static_cast<char16_t>(code_page_glyph(*pc.code_page, b));
        shown_[b] =
            (utf8_ && wcwidth(static_cast<wchar_t>(glyph)) == 1) ? glyph : char16_t(pc.code_page->ascii_stand_ins[b]);
    }
    return shown_;
}

std::string MachineScreen::leftover_text() {
    const Glyphs& shown = glyphs();
    const uint8_t* all = cells();
    const auto columns = static_cast<size_t>(screen_columns());
    const size_t count = static_cast<size_t>(screen_rows()) * columns;
    std::string text;
    for (size_t first = 0; first < count; first += columns) {
        size_t length = columns;
        // Blanks are judged by glyph, and the colour byte after each character is ignored. With 80
        // columns the second row has first = 80, so its last character is at byte 2 * (80 + 79) =
        // 318.
        while (length > 0 && shown[all[2 * (first + length - 1)]] == u' ') {
            --length;
        }
        for (size_t column = 0; column < length; ++column) {
            append_glyph(text, shown[all[2 * (first + column)]]);
        }
        if (length > 0) {
            text += "\r\n";
        }
    }
    return text;
}
