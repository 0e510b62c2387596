// The rules that put keystrokes together from the terminal's bytes.
//
// A sequence is taken when no longer one of the table could still come;
// until then, or a pause, its bytes are held.
//
// A UTF-8 character is taken only in its shortest form and never as a
// surrogate, so that no byte sequence types a character it does not show
// (an ESC, say). A byte that cannot continue the character breaks it: the
// broken character types nothing, and the byte is taken afresh.
//
// Esc alone is Esc. A character that came together with it was typed with
// Alt and gives the key's scan code alone; a named key after it (some
// terminals' Alt) is dropped, so that keys held with Alt do nothing. A
// mouse report after it is no Alt (a terminal tells modifiers in the
// report): the Esc was typed before the pointer moved.
//
// A sequence in the form terminals send keys and reports in, that the
// table has not, is one key that does nothing: none of its bytes is typed,
// at a prompt as anywhere. Its bytes are not held: once the table can no
// longer match, the rest of it is passed over as it comes.
#include "platform/terminal/key_assembly.h"

#include <array>
#include <cwchar>
#include <optional>

#include "platform/pc/keystrokes.h"
#include "platform/pc/typed_characters.h"
#include "platform/terminal/keys.h"

namespace {

void add_key(std::vector<uint16_t>& keys, std::optional<uint16_t> key) {
    if (key && *key != 0) {
        keys.push_back(*key);
    }
}

// A complete character, typed alone or with Alt. Alt and a character
// without a scan code of its own is no keystroke.
void take_character(KeyAssembly& assembly, const CodePage& code_page, char32_t character, std::vector<uint16_t>& keys) {
    const std::optional<uint16_t> key = pc_key_for_character(character, code_page);
    const bool with_alt = assembly.after_escape;
    assembly.after_escape = false;
    if (!with_alt) {
        add_key(keys, key);
    } else if (key) {
        add_key(keys, alt_pc_key(*key));
    }
}

// The character begun cannot be completed: it types nothing, and an ESC
// before it goes with it.
void break_character(KeyAssembly& assembly) {
    assembly.missing = 0;
    assembly.after_escape = false;
}

void take_named_key(KeyAssembly& assembly, uint16_t keystroke, std::vector<uint16_t>& keys) {
    const bool after_escape = assembly.after_escape;
    assembly.after_escape = false;
    if (!after_escape) {
        add_key(keys, keystroke);
    }
}

// The first byte of a character. In UTF-8 it tells how many continuation
// bytes follow, and the first of them is narrowed where a wider range would
// allow a longer form than needed or a surrogate.
void take_first_byte(KeyAssembly& assembly, const CodePage& code_page, uint8_t byte, std::vector<uint16_t>& keys) {
    if (!assembly.utf8) {
        const wint_t character = btowc(byte);
        if (character == WEOF) { // a byte the locale has no character for
            break_character(assembly);
        } else {
            take_character(assembly, code_page, static_cast<char32_t>(character), keys);
        }
        return;
    }
    if (byte < 0x80) {
        take_character(assembly, code_page, byte, keys);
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

void take_fresh_byte(KeyAssembly& assembly, const CodePage& code_page, uint8_t byte, std::vector<uint16_t>& keys) {
    if (byte == 0x1B && !assembly.after_escape) {
        assembly.after_escape = true;
    } else {
        take_first_byte(assembly, code_page, byte, keys);
    }
}

void take_byte(KeyAssembly& assembly, const CodePage& code_page, uint8_t byte, std::vector<uint16_t>& keys) {
    if (assembly.missing == 0) {
        take_fresh_byte(assembly, code_page, byte, keys);
        return;
    }
    if (byte < assembly.lowest || byte > assembly.highest) {
        break_character(assembly);
        take_fresh_byte(assembly, code_page, byte, keys);
        return;
    }
    assembly.character = (assembly.character << 6) | static_cast<char32_t>(byte & 0x3F);
    assembly.lowest = 0x80;
    assembly.highest = 0xBF;
    if (--assembly.missing == 0) {
        take_character(assembly, code_page, assembly.character, keys);
    }
}

// Nothing more came: a character begun is broken, an ESC alone is Esc.
void take_pause(KeyAssembly& assembly, std::vector<uint16_t>& keys) {
    if (assembly.missing > 0) {
        break_character(assembly);
    } else if (assembly.after_escape) {
        assembly.after_escape = false;
        add_key(keys, pc_key::escape);
    }
}

// A mouse report: what was begun before it is settled as at a pause, then
// its keys.
void take_mouse_report(KeyAssembly& assembly, const MouseReport& report, const MouseKeys& mouse_keys,
                       std::vector<uint16_t>& keys) {
    take_pause(assembly, keys);
    if (mouse_keys) {
        mouse_keys(report, keys);
    }
}

// The bytes a sequence of the form goes on with (parameters and
// intermediates), and the one it ends with.
bool continues_sequence(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool ends_sequence(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// ESC [ or ESC O, then bytes that go on with a sequence, then the final
// byte: a key or a report the table has not. Cut off by a pause or by a
// byte of no sequence, what came of it is the key; ESC [ or ESC O alone is
// no sequence but Esc and what came with it.
InputMatch match_unknown_sequence(std::string_view bytes, bool paused) {
    const bool introduced = bytes.size() >= 2 && bytes[0] == '\x1b' && (bytes[1] == '[' || bytes[1] == 'O');
    if (!paused && bytes.size() < 3 && bytes.substr(0, 1) == "\x1b" && (bytes.size() == 1 || introduced)) {
        return {InputMatch::Kind::incomplete, 0, 0};
    }
    if (!introduced) {
        return {};
    }
    std::size_t at = 2;
    while (at < bytes.size() && continues_sequence(static_cast<uint8_t>(bytes[at]))) {
        ++at;
    }
    if (at < bytes.size() && ends_sequence(static_cast<uint8_t>(bytes[at]))) {
        return {InputMatch::Kind::key, at + 1, 0};
    }
    if (at == 2) {
        return {};
    }
    return {InputMatch::Kind::key, at, 0, at == bytes.size() && !paused};
}

// Passing over the rest of a sequence the table has not: true while the
// byte is part of it.
bool pass_over(KeyAssembly& assembly, uint8_t byte) {
    if (!assembly.in_unknown_sequence) {
        return false;
    }
    assembly.in_unknown_sequence = continues_sequence(byte);
    return assembly.in_unknown_sequence || ends_sequence(byte);
}

} // namespace

// ESC [ < then three numbers of at most five digits, separated by ';', and
// M or m.
MouseMatch match_mouse_report(std::string_view bytes, bool paused) {
    constexpr std::string_view introducer = "\x1b[<";
    constexpr std::size_t longest_number = 5;
    const MouseMatch incomplete{paused ? MouseMatch::Kind::none : MouseMatch::Kind::incomplete, 0, {}};
    if (bytes.substr(0, introducer.size()) != introducer.substr(0, bytes.size())) {
        return {};
    }
    if (bytes.size() < introducer.size()) {
        return incomplete;
    }
    std::array<int, 3> numbers{};
    std::size_t at = introducer.size();
    for (std::size_t n = 0; n < numbers.size(); ++n) {
        std::size_t digits = 0;
        for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && digits < longest_number; ++at, ++digits) {
            numbers[n] = numbers[n] * 10 + (bytes[at] - '0');
        }
        if (at == bytes.size()) {
            return incomplete;
        }
        const bool last = n + 1 == numbers.size();
        if (digits == 0 || (!last && bytes[at] != ';') || (last && bytes[at] != 'M' && bytes[at] != 'm')) {
            return {};
        }
        ++at;
    }
    return {MouseMatch::Kind::report, at, {numbers[0], numbers[1], numbers[2], bytes[at - 1] == 'M'}};
}

InputMatch match_input(std::string_view bytes, const KeyTable& table, bool paused) {
    InputMatch match;
    // The sequences that begin with the bytes' first byte lie together in
    // the table, from that byte on; the longest complete one wins.
    for (auto it = table.lower_bound(bytes.substr(0, 1)); it != table.end() && it->first[0] == bytes[0]; ++it) {
        const std::string_view sequence = it->first;
        if (bytes.substr(0, sequence.size()) == sequence) {
            if (match.kind != InputMatch::Kind::key || sequence.size() > match.length) {
                match = {InputMatch::Kind::key, sequence.size(), it->second};
            }
        } else if (!paused && sequence.size() > bytes.size() && sequence.substr(0, bytes.size()) == bytes) {
            return {InputMatch::Kind::incomplete, 0, 0};
        }
    }
    return match.kind == InputMatch::Kind::key ? match : match_unknown_sequence(bytes, paused);
}

void assemble_keys(KeyAssembly& assembly, const KeyTable& table, const CodePage& code_page, std::string_view bytes,
                   bool paused, std::vector<uint16_t>& keys, const MouseKeys& mouse_keys) {
    assembly.held.append(bytes);
    size_t at = 0;
    while (at < assembly.held.size()) {
        if (pass_over(assembly, static_cast<uint8_t>(assembly.held[at]))) {
            ++at;
            continue;
        }
        if (assembly.mouse_reports) {
            const MouseMatch mouse = match_mouse_report(std::string_view(assembly.held).substr(at), paused);
            if (mouse.kind == MouseMatch::Kind::incomplete) {
                break;
            }
            if (mouse.kind == MouseMatch::Kind::report) {
                take_mouse_report(assembly, mouse.report, mouse_keys, keys);
                at += mouse.length;
                continue;
            }
        }
        const InputMatch match = match_input(std::string_view(assembly.held).substr(at), table, paused);
        if (match.kind == InputMatch::Kind::incomplete) {
            break;
        }
        if (match.kind == InputMatch::Kind::key) {
            if (assembly.missing > 0) {
                break_character(assembly);
            }
            take_named_key(assembly, match.keystroke, keys);
            assembly.in_unknown_sequence = match.goes_on;
        } else {
            take_byte(assembly, code_page, static_cast<uint8_t>(assembly.held[at]), keys);
        }
        at += match.length;
    }
    assembly.held.erase(0, at);
    if (paused) {
        assembly.in_unknown_sequence = false;
        take_pause(assembly, keys);
    }
}
