// Painting every occurrence of a text on the visible lines in the
// highlight colour; only the attribute of those cells changes.
#include <array>
#include <cstddef>
#include <cstring>

#include "console/console.h"
#include "console/display.h"
#include "document/document.h"
#include "viewport/view_state.h"
#include "viewport/viewport.h"

namespace {

// Room for the longest line and its NUL.
using VisiblePart = std::array<char, 134>;

// The characters of line i from `left_column`, at most `columns` - 1 of
// them: the last screen column never takes part.
void build_visible_part(int64_t i, VisiblePart& part) {
    const char* text = document_line(i);
    const auto length = static_cast<int>(std::strlen(text));
    int copied = 0;
    for (int c = view.left_column; c < length && copied < screen.columns - 1; ++c) {
        part[static_cast<std::size_t>(copied++)] = text[c];
    }
    part[static_cast<std::size_t>(copied)] = '\0';
}

// Paints each place of the text of `match` in `visible`, the part of a
// line shown on `row`, with the characters it has there.
void highlight_line(int16_t row, const char* visible, const TextMatch& match) {
    const auto n = static_cast<int>(std::strlen(visible));
    const auto m = static_cast<int>(std::strlen(match.text));
    VisiblePart occurrence;
    for (int p = 0; p <= n - m; ++p) {
        if (matches_at(visible + p, match)) {
            std::memcpy(occurrence.data(), visible + p, static_cast<std::size_t>(m));
            occurrence[static_cast<std::size_t>(m)] = '\0';
            set_cursor(row, static_cast<int16_t>(p));
            write_text(screen.use_bios, colours.highlight_attr, occurrence.data());
        }
    }
}

} // namespace

void highlight_page(const TextMatch& match) {
    for (int64_t i = view.top_line; i <= view.bottom_line; ++i) {
        if (find_match(document_line(i), match) == nullptr) {
            continue;
        }
        VisiblePart visible;
        build_visible_part(i, visible);
        highlight_line(static_cast<int16_t>(2 + i - view.top_line), visible.data(), match);
    }
}
