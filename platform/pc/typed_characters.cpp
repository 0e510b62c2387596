// The US keyboard's scan codes for typed characters.
#include "platform/pc/typed_characters.h"

#include <array>

#include "platform/pc/code_page_cells.h"
#include "platform/pc/keystrokes.h"

namespace {

// Scan codes of the printable ASCII characters 32 to 126 on a US keyboard,
// shifted or not.
constexpr std::array<uint8_t, 95> printable_scan_codes = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35, // space to /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,                                     // 0 to 9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                                                       // : to @
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,                   // A to M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                   // N to Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                                             // [ to `
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,                   // a to m
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                   // n to z
    0x1A, 0x2B, 0x1B, 0x29,                                                                         // { to ~
};

} // namespace

std::optional<uint16_t> pc_key_for_character(char32_t character, const CodePage& code_page) {
    switch (character) {
    case 0x1B: return pc_key::escape;
    case '\r':
    case '\n': return pc_key::enter;
    case 0x08:
    case 0x7F: return pc_key::backspace;
    case '\t': return pc_key::tab;
    case 0x00: return uint16_t{0x0300}; // Ctrl-@ is Ctrl-2
    case 0x1C: return uint16_t{0x2B1C}; // Ctrl-backslash
    case 0x1D: return uint16_t{0x1B1D}; // Ctrl-]
    case 0x1E: return uint16_t{0x071E}; // Ctrl-^ is Ctrl-6
    case 0x1F: return uint16_t{0x0C1F}; // Ctrl-_ is Ctrl-minus
    default: break;
    }
    if (character < 0x20) { // Ctrl and a letter: the letter's scan code
        return keystroke(printable_scan_codes['a' + character - 1 - ' '], static_cast<uint8_t>(character));
    }
    if (character < 0x7F) {
        return keystroke(printable_scan_codes[character - ' '], static_cast<uint8_t>(character));
    }
    if (const auto byte = code_page_byte(code_page, character)) {
        return keystroke(0, *byte);
    }
    // Typed as a UTF-8 document shows it, so that what is typed finds what
    // is seen: the nearest character the code page has, else nothing.
    const uint8_t nearest = code_page_cell(code_page, character);
    if (nearest == no_cell || nearest == unknown_cell) {
        return std::nullopt;
    }
    if (nearest < 0x7F) {
        return keystroke(printable_scan_codes[nearest - ' '], nearest);
    }
    return keystroke(0, nearest);
}
