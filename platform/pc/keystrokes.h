// The PC keyboard's keys, named once for the whole program: a scan code
// names a key; a keystroke is the word the keyboard BIOS keeps in its
// type-ahead buffer, the scan code in the high byte and the character the
// key types in the low byte (0 for a key that types none).
#pragma once

#include <cstdint>

namespace scan_code {
constexpr uint8_t escape = 0x01;
constexpr uint8_t backspace = 0x0E;
constexpr uint8_t tab = 0x0F;
constexpr uint8_t letter_a = 0x1E;
constexpr uint8_t letter_c = 0x2E;
constexpr uint8_t letter_d = 0x20;
constexpr uint8_t letter_z = 0x2C;
constexpr uint8_t enter = 0x1C;
constexpr uint8_t space = 0x39;
constexpr uint8_t caps_lock = 0x3A;
constexpr uint8_t keypad_slash = 0x35;
constexpr uint8_t keypad_star = 0x37;
constexpr uint8_t f1 = 0x3B;
constexpr uint8_t f2 = 0x3C;
constexpr uint8_t f3 = 0x3D;
constexpr uint8_t f4 = 0x3E;
constexpr uint8_t f5 = 0x3F;
constexpr uint8_t f6 = 0x40;
constexpr uint8_t f7 = 0x41;
constexpr uint8_t f8 = 0x42;
constexpr uint8_t f9 = 0x43;
constexpr uint8_t f10 = 0x44;
constexpr uint8_t num_lock = 0x45;
constexpr uint8_t scroll_lock = 0x46;
constexpr uint8_t home = 0x47;
constexpr uint8_t up = 0x48;
constexpr uint8_t page_up = 0x49;
constexpr uint8_t keypad_minus = 0x4A;
constexpr uint8_t left = 0x4B;
constexpr uint8_t centre = 0x4C; // keypad 5
constexpr uint8_t right = 0x4D;
constexpr uint8_t keypad_plus = 0x4E;
constexpr uint8_t end = 0x4F;
constexpr uint8_t down = 0x50;
constexpr uint8_t page_down = 0x51;
constexpr uint8_t insert = 0x52;
constexpr uint8_t erase = 0x53; // Del
// F1 held with Shift, Ctrl or Alt; F2 to F10 follow each in turn.
constexpr uint8_t shift_f1 = 0x54;
constexpr uint8_t ctrl_f1 = 0x5E;
constexpr uint8_t alt_f1 = 0x68;
constexpr uint8_t alt_f10 = 0x71;
// The enhanced keyboard's F11 and F12; with Shift, Ctrl and Alt two further
// on each.
constexpr uint8_t f11 = 0x85;
constexpr uint8_t f12 = 0x86;
// The enhanced keyboard's cursor keys held with Ctrl or Alt.
constexpr uint8_t ctrl_left = 0x73;
constexpr uint8_t ctrl_right = 0x74;
constexpr uint8_t ctrl_end = 0x75;
constexpr uint8_t ctrl_page_down = 0x76;
constexpr uint8_t ctrl_home = 0x77;
constexpr uint8_t ctrl_page_up = 0x84;
constexpr uint8_t ctrl_up = 0x8D;
constexpr uint8_t ctrl_down = 0x91;
constexpr uint8_t alt_home = 0x97;
constexpr uint8_t alt_up = 0x98;
constexpr uint8_t alt_page_up = 0x99;
constexpr uint8_t alt_left = 0x9B;
constexpr uint8_t alt_right = 0x9D;
constexpr uint8_t alt_end = 0x9F;
constexpr uint8_t alt_down = 0xA0;
constexpr uint8_t alt_page_down = 0xA1;
} // namespace scan_code

// The keystroke of a key and the character it types.
constexpr uint16_t keystroke(uint8_t scan, uint8_t character = 0) {
    return static_cast<uint16_t>((scan << 8) | character);
}

// Keystrokes by name.
namespace pc_key {
constexpr uint16_t escape = keystroke(scan_code::escape, 0x1B);
constexpr uint16_t enter = keystroke(scan_code::enter, '\r');
constexpr uint16_t backspace = keystroke(scan_code::backspace, 0x08);
constexpr uint16_t tab = keystroke(scan_code::tab, '\t');
constexpr uint16_t back_tab = keystroke(scan_code::tab); // Shift-Tab
constexpr uint16_t space = keystroke(scan_code::space, ' ');
constexpr uint16_t ctrl_c = keystroke(scan_code::letter_c, 0x03);
constexpr uint16_t ctrl_d = keystroke(scan_code::letter_d, 0x04);
constexpr uint16_t ctrl_z = keystroke(scan_code::letter_z, 0x1A); // the end of typed input
constexpr uint16_t f1 = keystroke(scan_code::f1);
constexpr uint16_t f2 = keystroke(scan_code::f2);
constexpr uint16_t f3 = keystroke(scan_code::f3);
constexpr uint16_t f4 = keystroke(scan_code::f4);
constexpr uint16_t f5 = keystroke(scan_code::f5);
constexpr uint16_t f6 = keystroke(scan_code::f6);
constexpr uint16_t f7 = keystroke(scan_code::f7);
constexpr uint16_t f8 = keystroke(scan_code::f8);
constexpr uint16_t f9 = keystroke(scan_code::f9);
constexpr uint16_t f10 = keystroke(scan_code::f10);
constexpr uint16_t home = keystroke(scan_code::home);
constexpr uint16_t up = keystroke(scan_code::up);
constexpr uint16_t page_up = keystroke(scan_code::page_up);
constexpr uint16_t left = keystroke(scan_code::left);
constexpr uint16_t centre = keystroke(scan_code::centre);
constexpr uint16_t right = keystroke(scan_code::right);
constexpr uint16_t end = keystroke(scan_code::end);
constexpr uint16_t down = keystroke(scan_code::down);
constexpr uint16_t page_down = keystroke(scan_code::page_down);
constexpr uint16_t insert = keystroke(scan_code::insert);
constexpr uint16_t erase = keystroke(scan_code::erase);
} // namespace pc_key
