// The terminal presenter's key assembly under libFuzzer: every input is
// what the terminal library could hand over, bytes the terminal sent, where
// FFh and the two bytes after it stand for a key code the library decoded
// (named or taught), a resize, or a pause in which nothing more came. Each
// input is put together twice, as UTF-8 and byte by byte in the C locale,
// with typed characters in one of the code pages (chosen by its length),
// and each time the keystrokes must be exactly those that a plain second
// transcription of the rules, written here, gives; every keystroke has a
// scan code or a character; nothing is left held after a pause. Any
// difference aborts, and libFuzzer keeps the input.
//
// tools/fuzz runs it for a bounded number of inputs. A longer run by hand:
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DPEL_FUZZ=ON
//   ninja -C build-fuzz pel_key_assembly_fuzz
//   mkdir -p key-corpus
//   build-fuzz/fuzz/pel_key_assembly_fuzz -timeout=10 -jobs=4 key-corpus
// A kept input is replayed with build-fuzz/fuzz/pel_key_assembly_fuzz FILE.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <curses.h>
#include <cwchar>
#include <optional>
#include <vector>

#include "platform/pc/code_pages.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "platform/pc/typed_characters.h"
#include "platform/terminal/key_assembly.h"
#include "platform/terminal/keys.h"

namespace {

constexpr int first_taught_key = KEY_MAX + 1;
constexpr uint16_t resize = 0xFFFF; // a resize among the keystrokes written down

std::vector<int> special_items; // what FFh and two bytes stand for
KeyAssembly assembly;           // with the taught codes, as the presenter has them; empty between inputs

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "key assembly fuzz: %s\n", what);
        std::abort();
    }
}

std::vector<int> items_of(const uint8_t* data, std::size_t size) {
    std::vector<int> items;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            const std::size_t pick = (std::size_t{data[i + 1]} << 8) | data[i + 2];
            items.push_back(special_items[pick % special_items.size()]);
            i += 2;
        } else {
            items.push_back(data[i]);
        }
    }
    return items;
}

// One character from items[at] on, and `at` moved past what it took. In
// UTF-8: the length its first byte gives, continuation bytes 80h to BFh,
// and then a value that needs that length and is no surrogate.
std::optional<char32_t> character_at(const std::vector<int>& items, std::size_t& at, bool utf8) {
    const int first = items[at++];
    if (!utf8) {
        const wint_t character = btowc(first);
        return character == WEOF ? std::nullopt : std::optional<char32_t>(static_cast<char32_t>(character));
    }
    if (first < 0x80) {
        return static_cast<char32_t>(first);
    }
    const int length = first >= 0xC2 && first <= 0xDF   ? 2
                       : first >= 0xE0 && first <= 0xEF ? 3
                       : first >= 0xF0 && first <= 0xF4 ? 4
                                                        : 0;
    if (length == 0) {
        return std::nullopt;
    }
    char32_t value = static_cast<char32_t>(first) & (0x7Fu >> length);
    for (int k = 1; k < length; ++k) {
        if (at == items.size()) {
            return std::nullopt;
        }
        if (items[at] == no_more_input) {
            ++at;
            return std::nullopt;
        }
        if (items[at] < 0x80 || items[at] > 0xBF) {
            return std::nullopt;
        }
        value = (value << 6) | static_cast<char32_t>(items[at++] & 0x3F);
    }
    constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < shortest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        return std::nullopt;
    }
    return value;
}

std::optional<uint16_t> named_key(int code) {
    if (const auto key = pc_key_for_curses_key(code)) {
        return key;
    }
    const auto found = assembly.taught_keys.find(code);
    return found == assembly.taught_keys.end() ? std::nullopt : std::optional<uint16_t>(found->second);
}

// The rules over the whole list at once: a pause or the end settles what
// is held; ESC and what follows it are looked at together.
std::vector<uint16_t> transcribe(const std::vector<int>& items, const CodePage& code_page, bool utf8) {
    std::vector<uint16_t> keys;
    const auto add = [&](std::optional<uint16_t> key) {
        if (key) {
            keys.push_back(*key);
        }
    };
    std::size_t at = 0;
    while (at < items.size()) {
        const int item = items[at];
        if (item == no_more_input) {
            ++at;
        } else if (item > 0xFF) {
            ++at;
            add(item == KEY_RESIZE ? std::optional<uint16_t>(resize) : named_key(item));
        } else if (item == 0x1B) {
            ++at;
            if (at == items.size() || items[at] == no_more_input) {
                add(pc_key::escape);
                at += at < items.size() ? 1 : 0;
            } else if (items[at] > 0xFF) {
                if (items[at++] == KEY_RESIZE) {
                    add(pc_key::escape);
                    add(resize);
                }
            } else if (const auto character = character_at(items, at, utf8)) {
                const auto key = pc_key_for_character(*character, code_page);
                if (key && high(*key) != 0) {
                    add(static_cast<uint16_t>(*key & 0xFF00));
                }
            }
        } else if (const auto character = character_at(items, at, utf8)) {
            add(pc_key_for_character(*character, code_page));
        }
    }
    return keys;
}

void assemble_and_check(const std::vector<int>& items, const CodePage& code_page, bool utf8) {
    assembly.utf8 = utf8;
    std::vector<KeyEvent> events;
    for (const int item : items) {
        assemble_key(assembly, code_page, item, events);
    }
    assemble_key(assembly, code_page, no_more_input, events);
    check(assembly.missing == 0 && !assembly.after_escape, "something is still held after a pause");
    std::vector<uint16_t> keys;
    keys.reserve(events.size());
    for (const KeyEvent& event : events) {
        check(event.resized || event.keystroke != 0, "a keystroke with neither a scan code nor a character");
        keys.push_back(event.resized ? resize : event.keystroke);
    }
    check(keys == transcribe(items, code_page, utf8), "the keystrokes differ from the transcript");
}

} // namespace

// The specials: a pause, a resize, FFh itself, every code the library has
// names for and one beyond, and the codes of the sequences the presenter
// teaches it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    special_items = {no_more_input, KEY_RESIZE, 0xFF};
    for (int code = KEY_MIN; code <= KEY_MAX; ++code) {
        special_items.push_back(code);
    }
    int code = first_taught_key;
    for (const RawKeySequence& raw : raw_key_sequences()) {
        assembly.taught_keys[code] = raw.key;
        special_items.push_back(code++);
    }
    special_items.push_back(code);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<int> items = items_of(data, size);
    const CodePage& code_page = code_pages()[size % code_pages().size()];
    assemble_and_check(items, code_page, true);
    assemble_and_check(items, code_page, false);
    return 0;
}
