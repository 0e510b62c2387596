// What the terminal's keys are on the PC keyboard: each keystroke the
// terminal can send becomes the word the keyboard BIOS would put into its
// type-ahead buffer (scan code in the high byte, character in the low
// byte). Pure tables; the terminal presenter feeds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A key that the terminal library decoded (one of its KEY_ codes).
std::optional<uint16_t> pc_key_for_curses_key(int key);

// The same key held with Alt: its scan code without a character.
uint16_t alt_pc_key(uint16_t key);

// Escape sequences that terminals send and terminal descriptions often do
// not name, each with the keystroke it stands for.
struct RawKeySequence {
    std::string sequence;
    uint16_t key;
};
std::vector<RawKeySequence> raw_key_sequences();
