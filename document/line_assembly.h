// Turning the document's bytes into display lines: a TAB becomes two cells
// (byte 255 and a blank), control bytes and 127 vanish, a line is wrapped
// at 132 characters, and each finished line goes into the line table.
#pragma once

#include <cstddef>
#include <cstdint>

// Examines `count` bytes, none of them the document's last. Stops at once
// when the notice has stopped loading.
void take_bytes(const uint8_t* bytes, std::size_t count);
// Examines the document's last byte, which completes the line in any case.
void take_last_byte(uint8_t byte);
// The input ended before its size said, or had no size: the byte examined
// last completes its line as the document's last byte would have.
void finish_unended_line();
