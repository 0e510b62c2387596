// The four general registers as the video and keyboard BIOS see them, and
// the halves of a 16-bit register.
#pragma once

#include <cstdint>

struct Regs {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
};

inline uint8_t high(uint16_t r) { return static_cast<uint8_t>(r >> 8); }
inline uint8_t low(uint16_t r) { return static_cast<uint8_t>(r & 0xFF); }
inline uint16_t word(uint8_t hi, uint8_t lo) { return static_cast<uint16_t>((hi << 8) | lo); }
// A signed 16-bit value as a register half takes it: its low byte.
inline uint8_t byte_of(int16_t value) { return static_cast<uint8_t>(value & 0xFF); }
