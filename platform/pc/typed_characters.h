// What a typed character is on the PC keyboard: the keystroke a US
// keyboard gives for it. Every presenter that receives characters rather
// than keys (a terminal, a browser) types them with this rule.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc/code_pages.h"

// A typed character: ASCII with its US keyboard scan code (control
// characters as Ctrl and their letter), any other character as its byte in
// the code page with scan code 0. A character the code page lacks is
// typed as the nearest it has, as a UTF-8 document shows it (ő as o);
// nothing for one without a nearest.
std::optional<uint16_t> pc_key_for_character(char32_t character, const CodePage& code_page);
