// What the terminal's keys are on the PC keyboard: each keystroke the
// terminal can send becomes the word the keyboard BIOS would put into its
// type-ahead buffer (scan code in the high byte, character in the low
// byte). Pure tables; the terminal presenter feeds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_assembly.h"
#include "platform/terminal/terminal_description.h"

// The key strings of terminfo that stand for PC keys (kcuu1, kf1 ...).
const std::vector<const char*>& terminfo_key_names();
// The PC key of one of them; nothing for a key the PC has not.
std::optional<uint16_t> pc_key_for_terminfo_key(std::string_view name);

// The same key held with Alt: its scan code without a character.
uint16_t alt_pc_key(uint16_t key);

// Escape sequences that terminals send and terminal descriptions often do
// not name, each with the keystroke it stands for.
struct RawKeySequence {
    std::string sequence;
    uint16_t key;
};
std::vector<RawKeySequence> raw_key_sequences();

// What a mouse report is on the PC: a notch of the wheel three Up or Down
// (one with Shift), a press of the first button the key whose name it
// lands on in the machine's screen (platform/pc/pointer_keys.h); the other
// buttons, a button let go and a place beyond the machine's screen nothing.
void add_mouse_report_keys(const MouseReport& report, std::vector<uint16_t>& keys);

// The key table of a terminal: the keys its description names, then the
// sequences above where it names none or one the PC has no key for.
KeyTable key_table(const std::vector<TerminalDescription::Key>& described);
