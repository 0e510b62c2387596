// The rules that put keystrokes together from the terminal's bytes and the
// terminal library's key codes.
//
// A UTF-8 character is taken only in its shortest form and never as a
// surrogate, so that no byte sequence types a character it does not show
// (an ESC, say). A byte that cannot continue the character breaks it: the
// broken character types nothing, and the byte is taken afresh.
//
// Esc alone is Esc. A character that came together with it was typed with
// Alt and gives the key's scan code alone; a named key after it (some
// terminals' Alt) is dropped, so that keys held with Alt do nothing.
#include "platform/terminal/key_assembly.h"

#include <curses.h>
#include <cwchar>
#include <optional>

#include "platform/pc/keystrokes.h"
#include "platform/pc/typed_characters.h"
#include "platform/terminal/keys.h"

namespace {

void add_key(std::vector<KeyEvent>& events, std::optional<uint16_t> key) {
    if (key) {
        events.push_back({.resized = false, .keystroke = *key});
    }
}

// A complete character, typed alone or with Alt. Alt and a character
// without a scan code of its own is no keystroke.
void take_character(KeyAssembly& assembly, const CodePage& code_page, char32_t character,
                    std::vector<KeyEvent>& events) {
    const std::optional<uint16_t> key = pc_key_for_character(character, code_page);
    const bool with_alt = assembly.after_escape;
    assembly.after_escape = false;
    if (!with_alt) {
        add_key(events, key);
    } else if (key && alt_pc_key(*key) != 0) {
        add_key(events, alt_pc_key(*key));
    }
}

// The character begun cannot be completed: it types nothing, and an ESC
// before it goes with it.
void break_character(KeyAssembly& assembly) {
    assembly.missing = 0;
    assembly.after_escape = false;
}

std::optional<uint16_t> decode(const KeyAssembly& assembly, int code) {
    if (const auto key = pc_key_for_curses_key(code)) {
        return key;
    }
    if (const auto taught = assembly.taught_keys.find(code); taught != assembly.taught_keys.end()) {
        return taught->second;
    }
    return std::nullopt;
}

void take_key_code(KeyAssembly& assembly, int code, std::vector<KeyEvent>& events) {
    const bool after_escape = assembly.after_escape;
    assembly.after_escape = false;
    if (code == KEY_RESIZE) {
        if (after_escape) {
            add_key(events, pc_key::escape);
        }
        events.push_back({.resized = true, .keystroke = 0});
    } else if (!after_escape) {
        add_key(events, decode(assembly, code));
    }
}

// The first byte of a character. In UTF-8 it tells how many continuation
// bytes follow, and the first of them is narrowed where a wider range would
// allow a longer form than needed or a surrogate.
void take_first_byte(KeyAssembly& assembly, const CodePage& code_page, uint8_t byte, std::vector<KeyEvent>& events) {
    if (!assembly.utf8) {
        const wint_t character = btowc(byte);
        if (character == WEOF) { // a byte the locale has no character for
            break_character(assembly);
        } else {
            take_character(assembly, code_page, static_cast<char32_t>(character), events);
        }
        return;
    }
    if (byte < 0x80) {
        take_character(assembly, code_page, byte, events);
        return;
    }
    const int extra = byte >= 0xF5 ? 0 : byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC2 ? 1 : 0;
    if (extra == 0) {
        break_character(assembly);
        return;
    }
    assembly.missing = extra;
    assembly.character = byte & (0x3Fu >> extra);
    assembly.lowest = byte == 0xE0 ? 0xA0 : byte == 0xF0 ? 0x90 : 0x80;
    assembly.highest = byte == 0xED ? 0x9F : byte == 0xF4 ? 0x8F : 0xBF;
}

void take_fresh(KeyAssembly& assembly, const CodePage& code_page, int item, std::vector<KeyEvent>& events) {
    if (item == 0x1B && !assembly.after_escape) {
        assembly.after_escape = true;
    } else if (item > 0xFF) {
        take_key_code(assembly, item, events);
    } else {
        take_first_byte(assembly, code_page, static_cast<uint8_t>(item), events);
    }
}

} // namespace

void assemble_key(KeyAssembly& assembly, const CodePage& code_page, int item, std::vector<KeyEvent>& events) {
    if (item < 0) {
        if (assembly.missing > 0) {
            break_character(assembly);
        } else if (assembly.after_escape) {
            assembly.after_escape = false;
            add_key(events, pc_key::escape);
        }
        return;
    }
    if (assembly.missing > 0) {
        if (item < assembly.lowest || item > assembly.highest) {
            break_character(assembly);
            take_fresh(assembly, code_page, item, events);
            return;
        }
        assembly.character = (assembly.character << 6) | static_cast<char32_t>(item & 0x3F);
        assembly.lowest = 0x80;
        assembly.highest = 0xBF;
        if (--assembly.missing == 0) {
            take_character(assembly, code_page, assembly.character, events);
        }
        return;
    }
    take_fresh(assembly, code_page, item, events);
}
