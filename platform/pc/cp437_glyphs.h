// The PC character set as the terminal shows it: the glyph of every code
// page 437 byte in Unicode, a plain ASCII stand-in for terminals whose
// locale cannot show those glyphs, and the way back from a typed Unicode
// character to its byte.
#pragma once

#include <cstdint>
#include <optional>

// The glyph of a byte; 0 and 255 show as a blank, and the control bytes
// 1 to 31 and 127 as the pictures the PC draws for them.
char32_t cp437_glyph(uint8_t byte);
// A printable ASCII character that looks most like the glyph.
char cp437_ascii_stand_in(uint8_t byte);
// The byte whose glyph is `glyph`, if code page 437 has it.
std::optional<uint8_t> cp437_byte(char32_t glyph);
