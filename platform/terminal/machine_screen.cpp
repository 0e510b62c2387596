#include "platform/terminal/machine_screen.h"

#include <cwchar>

#include "platform/pc/pc.h"
#include "platform/pc/video_memory.h"

void MachineScreen::follow_code_page() {
    if (shown_for_ == pc.code_page) {
        return;
    }
    shown_for_ = pc.code_page;
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<uint8_t>(byte);
        const auto glyph = static_cast<char16_t>(code_page_glyph(*pc.code_page, b));
        shown_[b] =
            (utf8_ && wcwidth(static_cast<wchar_t>(glyph)) == 1) ? glyph : char16_t(pc.code_page->ascii_stand_ins[b]);
    }
}

// Video memory is read in one copy: cell by cell, the geometry would be
// worked out from the BIOS data anew for each of them.
const std::vector<Cell>& MachineScreen::cells() {
    follow_code_page();
    const size_t count = static_cast<size_t>(screen_rows()) * static_cast<size_t>(screen_columns());
    video_.resize(count * 2);
    copy_from_video(screen_segment(), video_.data(), static_cast<int>(video_.size()));
    cells_.resize(count);
    for (size_t at = 0; at < count; ++at) {
        cells_[at] = {shown_[video_[2 * at]], video_[2 * at + 1]};
    }
    return cells_;
}

std::string MachineScreen::leftover_text() {
    const std::vector<Cell>& all = cells();
    const auto columns = static_cast<size_t>(screen_columns());
    std::string text;
    for (size_t first = 0; first < all.size(); first += columns) {
        size_t length = columns;
        while (length > 0 && all[first + length - 1].glyph == U' ') {
            --length;
        }
        for (size_t column = 0; column < length; ++column) {
            append_glyph(text, all[first + column].glyph);
        }
        if (length > 0) {
            text += "\r\n";
        }
    }
    return text;
}
