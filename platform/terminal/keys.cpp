// The key tables: the PC codes of the terminal library's named keys, and
// the escape sequences it must be taught. The numeric keypad gives its
// digit along with the scan code of its cursor key, as a PC keypad does
// with Num Lock on, so that it moves the view and still types digits into
// a prompt.
#include "platform/terminal/keys.h"

#include <array>
#include <curses.h>
#include <string_view>

#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"

namespace {

// The keypad: a cursor key's scan code with a digit, or an operator's.
constexpr uint16_t keypad_key(uint8_t scan, char character) { return keystroke(scan, uint8_t(character)); }

// Function key n (1 to 63 as the terminal library counts them: each block
// of 12 is one more set of modifiers, Shift, Ctrl, Ctrl+Shift, Alt,
// Alt+Shift). F1 to F10 are 3Bh to 44h; held with Shift, Ctrl or Alt they
// are 54h, 5Eh and 68h on; F11 and F12 are the enhanced keyboard's 85h on.
uint16_t function_key(int n) {
    const int key = (n - 1) % 12;
    const int block = (n - 1) / 12;
    constexpr std::array<int, 6> modifier = {0, 1, 2, 2, 3, 3}; // none, Shift, Ctrl, Alt
    constexpr std::array<int, 4> f1_code = {scan_code::f1, scan_code::shift_f1, scan_code::ctrl_f1, scan_code::alt_f1};
    const int set = modifier[static_cast<size_t>(block)];
    const int code = key < 10 ? f1_code[static_cast<size_t>(set)] + key : scan_code::f11 + 2 * set + (key - 10);
    return keystroke(static_cast<uint8_t>(code));
}

// The xterm form of a cursor key held with modifiers: CSI 1 ; m final, or
// CSI n ; m ~ for the page keys. m is 1 + (Shift 1, Alt 2, Ctrl 4). Shift
// alone leaves the key as it is, as on the PC; Ctrl and Alt give the
// enhanced keyboard's codes of their own.
struct ModifiedKey {
    std::string_view introducer;
    char final;
    uint16_t plain, with_ctrl, with_alt;
};
constexpr std::array<ModifiedKey, 8> modified_keys = {{
    {"\x1b[1;", 'A', pc_key::up, keystroke(scan_code::ctrl_up), keystroke(scan_code::alt_up)},
    {"\x1b[1;", 'B', pc_key::down, keystroke(scan_code::ctrl_down), keystroke(scan_code::alt_down)},
    {"\x1b[1;", 'C', pc_key::right, keystroke(scan_code::ctrl_right), keystroke(scan_code::alt_right)},
    {"\x1b[1;", 'D', pc_key::left, keystroke(scan_code::ctrl_left), keystroke(scan_code::alt_left)},
    {"\x1b[1;", 'H', pc_key::home, keystroke(scan_code::ctrl_home), keystroke(scan_code::alt_home)},
    {"\x1b[1;", 'F', pc_key::end, keystroke(scan_code::ctrl_end), keystroke(scan_code::alt_end)},
    {"\x1b[5;", '~', pc_key::page_up, keystroke(scan_code::ctrl_page_up), keystroke(scan_code::alt_page_up)},
    {"\x1b[6;", '~', pc_key::page_down, keystroke(scan_code::ctrl_page_down), keystroke(scan_code::alt_page_down)},
}};

} // namespace

std::optional<uint16_t> pc_key_for_curses_key(int key) {
    if (key >= KEY_F(1) && key <= KEY_F(63)) {
        return function_key(key - KEY_F0);
    }
    switch (key) {
    case KEY_UP:
    case KEY_SR: return pc_key::up;
    case KEY_DOWN:
    case KEY_SF: return pc_key::down;
    case KEY_LEFT:
    case KEY_SLEFT: return pc_key::left;
    case KEY_RIGHT:
    case KEY_SRIGHT: return pc_key::right;
    case KEY_HOME:
    case KEY_SHOME: return pc_key::home;
    case KEY_END:
    case KEY_SEND: return pc_key::end;
    case KEY_PPAGE:
    case KEY_SPREVIOUS: return pc_key::page_up;
    case KEY_NPAGE:
    case KEY_SNEXT: return pc_key::page_down;
    case KEY_IC:
    case KEY_SIC: return pc_key::insert;
    case KEY_DC:
    case KEY_SDC: return pc_key::erase;
    case KEY_BEG: return pc_key::centre;
    case KEY_A1: return keypad_key(scan_code::home, '7');
    case KEY_A3: return keypad_key(scan_code::page_up, '9');
    case KEY_B2: return keypad_key(scan_code::centre, '5');
    case KEY_C1: return keypad_key(scan_code::end, '1');
    case KEY_C3: return keypad_key(scan_code::page_down, '3');
    case KEY_ENTER: return pc_key::enter;
    case KEY_BACKSPACE: return pc_key::backspace;
    case KEY_BTAB: return pc_key::back_tab;
    default: break;
    }
    return std::nullopt;
}

uint16_t alt_pc_key(uint16_t key) { return word(high(key), 0); }

std::vector<RawKeySequence> raw_key_sequences() {
    std::vector<RawKeySequence> table = {
        // Cursor keys in normal and in application mode.
        {"\x1b[A", pc_key::up},
        {"\x1b[B", pc_key::down},
        {"\x1b[C", pc_key::right},
        {"\x1b[D", pc_key::left},
        {"\x1bOA", pc_key::up},
        {"\x1bOB", pc_key::down},
        {"\x1bOC", pc_key::right},
        {"\x1bOD", pc_key::left},
        {"\x1b[H", pc_key::home},
        {"\x1b[F", pc_key::end},
        {"\x1bOH", pc_key::home},
        {"\x1bOF", pc_key::end},
        {"\x1b[1~", pc_key::home},
        {"\x1b[4~", pc_key::end},
        {"\x1b[7~", pc_key::home},
        {"\x1b[8~", pc_key::end},
        {"\x1b[2~", pc_key::insert},
        {"\x1b[3~", pc_key::erase},
        {"\x1b[5~", pc_key::page_up},
        {"\x1b[6~", pc_key::page_down},
        {"\x1b[E", pc_key::centre},
        {"\x1bOE", pc_key::centre},
        {"\x1b[G", pc_key::centre},
        {"\x1b[Z", pc_key::back_tab},
        // Function keys in their older and their console forms.
        {"\x1bOP", function_key(1)},
        {"\x1bOQ", function_key(2)},
        {"\x1bOR", function_key(3)},
        {"\x1bOS", function_key(4)},
        {"\x1b[11~", function_key(1)},
        {"\x1b[12~", function_key(2)},
        {"\x1b[13~", function_key(3)},
        {"\x1b[14~", function_key(4)},
        {"\x1b[15~", function_key(5)},
        {"\x1b[17~", function_key(6)},
        {"\x1b[18~", function_key(7)},
        {"\x1b[19~", function_key(8)},
        {"\x1b[20~", function_key(9)},
        {"\x1b[21~", function_key(10)},
        {"\x1b[23~", function_key(11)},
        {"\x1b[24~", function_key(12)},
        {"\x1b[[A", function_key(1)},
        {"\x1b[[B", function_key(2)},
        {"\x1b[[C", function_key(3)},
        {"\x1b[[D", function_key(4)},
        {"\x1b[[E", function_key(5)},
        // The keypad in application mode.
        {"\x1bOw", keypad_key(scan_code::home, '7')},
        {"\x1bOx", keypad_key(scan_code::up, '8')},
        {"\x1bOy", keypad_key(scan_code::page_up, '9')},
        {"\x1bOt", keypad_key(scan_code::left, '4')},
        {"\x1bOu", keypad_key(scan_code::centre, '5')},
        {"\x1bOv", keypad_key(scan_code::right, '6')},
        {"\x1bOq", keypad_key(scan_code::end, '1')},
        {"\x1bOr", keypad_key(scan_code::down, '2')},
        {"\x1bOs", keypad_key(scan_code::page_down, '3')},
        {"\x1bOp", keypad_key(scan_code::insert, '0')},
        {"\x1bOn", keypad_key(scan_code::erase, '.')},
        {"\x1bOM", pc_key::enter},
        {"\x1bOk", keypad_key(scan_code::keypad_plus, '+')},
        {"\x1bOm", keypad_key(scan_code::keypad_minus, '-')},
        {"\x1bOj", keypad_key(scan_code::keypad_star, '*')},
        {"\x1bOo", keypad_key(scan_code::keypad_slash, '/')},
    };
    for (const ModifiedKey& k : modified_keys) {
        for (int m = 2; m <= 8; ++m) {
            const int modifiers = m - 1;
            const uint16_t key = (modifiers & 4) ? k.with_ctrl : (modifiers & 2) ? k.with_alt : k.plain;
            table.push_back({std::string(k.introducer) + std::to_string(m) + k.final, key});
        }
    }
    return table;
}
