// The key tables: the PC codes of terminfo's named keys, and the escape
// sequences terminals send that their descriptions often leave out. The numeric keypad gives its
// digit along with the scan code of its cursor key, as a PC keypad does
// with Num Lock on, so that it moves the view and still types digits into
// a prompt.
#include "platform/terminal/keys.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/pointer_keys.h"
#include "platform/pc/registers.h"

namespace {

// The keypad: a cursor key's scan code with a digit, or an operator's.
constexpr uint16_t keypad_key(uint8_t scan, char character) { return keystroke(scan, uint8_t(character)); }

// Function key n (1 to 63 as terminfo counts them: each block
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

// Function key n is kfn; the rest by name.
struct NamedKey {
    const char* name;
    uint16_t key;
};
const std::array<NamedKey, 32> named_keys = {{
    {"kcuu1", pc_key::up},
    {"kri", pc_key::up}, // held with Shift, as the PC has it: the key alone
    {"kcud1", pc_key::down},
    {"kind", pc_key::down},
    {"kcub1", pc_key::left},
    {"kLFT", pc_key::left},
    {"kcuf1", pc_key::right},
    {"kRIT", pc_key::right},
    {"khome", pc_key::home},
    {"kHOM", pc_key::home},
    {"kend", pc_key::end},
    {"kEND", pc_key::end},
    {"kpp", pc_key::page_up},
    {"kPRV", pc_key::page_up},
    {"knp", pc_key::page_down},
    {"kNXT", pc_key::page_down},
    {"kich1", pc_key::insert},
    {"kIC", pc_key::insert},
    {"kdch1", pc_key::erase},
    {"kDC", pc_key::erase},
    {"kbeg", pc_key::centre},
    {"ka1", keypad_key(scan_code::home, '7')},
    {"ka3", keypad_key(scan_code::page_up, '9')},
    {"kb2", keypad_key(scan_code::centre, '5')},
    {"kc1", keypad_key(scan_code::end, '1')},
    {"kc3", keypad_key(scan_code::page_down, '3')},
    {"kent", pc_key::enter},
    {"kbs", pc_key::backspace},
    {"kcbt", pc_key::back_tab},
    {"kf0", 0}, // no PC key: typed, it does nothing
    {"kclr", 0},
    {"kext", 0},
}};
constexpr int highest_function_key = 63;

} // namespace

const std::vector<const char*>& terminfo_key_names() {
    static const std::vector<const char*> names = [] {
        static std::array<std::string, highest_function_key> function_names;
        std::vector<const char*> all;
        all.reserve(named_keys.size() + highest_function_key);
        for (const NamedKey& k : named_keys) {
            all.push_back(k.name);
        }
        for (int n = 1; n <= highest_function_key; ++n) {
            function_names[static_cast<size_t>(n - 1)] = "kf" + std::to_string(n);
            all.push_back(function_names[static_cast<size_t>(n - 1)].c_str());
        }
        return all;
    }();
    return names;
}

std::optional<uint16_t> pc_key_for_terminfo_key(std::string_view name) {
    if (name.size() > 2 && name.substr(0, 2) == "kf" && name != "kf0") {
        int n = 0;
        for (const char c : name.substr(2)) {
            n = n * 10 + (c - '0');
        }
        return function_key(n);
    }
    for (const NamedKey& k : named_keys) {
        if (name == k.name) {
            return k.key == 0 ? std::nullopt : std::optional<uint16_t>(k.key);
        }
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

KeyTable key_table(const std::vector<TerminalDescription::Key>& described) {
    KeyTable table;
    // A sequence must begin with a control byte: a printable one is typed text.
    const auto usable = [](const std::string& sequence) {
        return !sequence.empty() && (static_cast<uint8_t>(sequence[0]) < 0x20 || sequence[0] == 0x7F);
    };
    for (const TerminalDescription::Key& key : described) {
        if (usable(key.sequence)) {
            table.emplace(key.sequence, pc_key_for_terminfo_key(key.name).value_or(0));
        }
    }
    for (const RawKeySequence& raw : raw_key_sequences()) {
        if (uint16_t& key = table[raw.sequence]; key == 0) {
            key = raw.key;
        }
    }
    return table;
}

void add_mouse_report_keys(const MouseReport& report, std::vector<uint16_t>& keys) {
    constexpr int shift = 4;
    constexpr int modifiers = shift | 8 | 16; // Shift, Alt, Ctrl
    constexpr int first_button = 0;
    constexpr int wheel_up = 64;
    constexpr int wheel_down = 65;
    if (!report.press) {
        return;
    }
    const int lines = wheel_lines((report.button & shift) != 0);
    switch (report.button & ~modifiers) {
    case wheel_up:
    case wheel_down: {
        const std::vector<uint16_t> scroll = scroll_keys((report.button & ~modifiers) == wheel_down ? lines : -lines);
        keys.insert(keys.end(), scroll.begin(), scroll.end());
        break;
    }
    case first_button:
        if (const std::optional<uint16_t> key = key_for_click(report.row - 1, report.column - 1)) {
            keys.push_back(*key);
        }
        break;
    default: break;
    }
}
