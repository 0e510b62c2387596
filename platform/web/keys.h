// What the browser's keys are on the PC keyboard: a key event, as the
// browser names its key and the key's place on the keyboard, becomes the
// keystroke the keyboard BIOS would put into its type-ahead buffer. Keys
// that the PC does not have, and those held with Alt or with Ctrl and
// Shift together, stay the browser's. Pure tables; the web presenter feeds
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc/code_pages.h"

namespace browser_modifier {
constexpr int shift = 1;
constexpr int ctrl = 2;
constexpr int alt = 4;
} // namespace browser_modifier

// A key event: `key` is the browser's name of the key ("ArrowUp", "F1",
// "a"), `code` the key's place ("Numpad8"), `character` the one character
// the key types (0 for a named key), `modifiers` the browser_modifier bits;
// a character beyond ASCII types its byte in the code page.
std::optional<uint16_t> pc_key_for_browser_key(std::string_view key, std::string_view code, char32_t character,
                                               int modifiers, const CodePage& code_page);

// A byte of a name typed into a prompt on the user's behalf: an ASCII
// character as its key types it, any other byte as itself with scan code 0.
uint16_t pc_key_for_typed_byte(uint8_t byte);
