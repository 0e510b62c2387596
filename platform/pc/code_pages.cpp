// Looking up the code pages' tables.
#include "platform/pc/code_pages.h"

#include <algorithm>

const CodePage* find_code_page(int number) {
    const auto pages = code_pages();
    // Not std::ranges::find: the web edition's C++ library has no ranges.
    const auto found =
        std::find_if(pages.begin(), pages.end(), [number](const CodePage& p) { return p.number == number; });
    return found == pages.end() ? nullptr : &*found;
}

char32_t code_page_glyph(const CodePage& code_page, uint8_t byte) {
    const char32_t character = code_page.characters[byte];
    return character == U'\u00A0' ? U' ' : character;
}

// The bytes from 32 up come first: a character that a code page has both
// among its own and among the pictures of the control bytes (the section
// sign of code page 850) is typed as its own, since lines hold no control
// bytes. Byte 0 and undefined bytes are blanks, and a blank is typed as 32.
std::optional<uint8_t> code_page_byte(const CodePage& code_page, char32_t character) {
    for (const int first : {32, 1}) {
        const int last = first == 32 ? 255 : 31;
        for (int byte = first; byte <= last; ++byte) {
            if (code_page.characters[static_cast<size_t>(byte)] == character) {
                return static_cast<uint8_t>(byte);
            }
        }
    }
    return std::nullopt;
}
