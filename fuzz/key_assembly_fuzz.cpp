// The terminal presenter's key assembly under libFuzzer: every input is
// bytes the terminal could send, where FFh and the two bytes after it stand
// for a pause in which nothing more came, the byte FFh itself, a whole
// sequence of the key table (a key string of xterm-256color's description
// or one of the sequences taught), or a whole sequence of the form
// terminals send that the table has not. The bytes are handed over in reads
// cut where the input's own bytes say, which must make no difference. Each
// input is put together twice, as UTF-8 and byte by byte in the C locale,
// with typed characters in one of the code pages (chosen by its length),
// and each time the keystrokes must be exactly those that a plain second
// transcription of the rules, written here, gives; every keystroke has a
// scan code or a character; nothing is left held after a pause. And no byte
// of a sequence the table has not reaches a prompt: with each such sequence
// put in as F1's instead, every keystroke but F1 is the same, with the
// mouse mode off and on. Any difference aborts, and libFuzzer keeps the
// input.
//
// tools/fuzz runs it for a bounded number of inputs. A longer run by hand:
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DPEL_FUZZ=ON
//   ninja -C build-fuzz pel_key_assembly_fuzz
//   mkdir -p key-corpus
//   build-fuzz/fuzz/pel_key_assembly_fuzz -timeout=10 -jobs=4 key-corpus
// A kept input is replayed with build-fuzz/fuzz/pel_key_assembly_fuzz FILE.
#include <algorithm>
#include <array>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/code_pages.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/registers.h"
#include "platform/pc/typed_characters.h"
#include "platform/terminal/key_assembly.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/terminal_description.h"

namespace {

constexpr int no_more_input = -1; // a pause among the items
constexpr int key_item = 0x10000; // plus the keystroke of a sequence matched

KeyTable table;                          // xterm-256color's, as the presenter makes it
std::vector<std::string> special_bytes;  // what FFh and two bytes stand for; empty: a pause
std::vector<bool> special_unknown;       // of each: a sequence the table has not
std::array<bool, 256> first_bytes{};     // the bytes a sequence of the table begins with
constexpr char f1_sequence[] = "\x1bOP"; // what stands in for a sequence the table has not

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "key assembly fuzz: %s\n", what);
        std::abort();
    }
}

// One read of what the terminal sent, and whether a pause follows it.
struct Read {
    std::string bytes;
    bool pause = false;
    bool operator==(const Read&) const = default;
};

// A byte below 8 ends the read it is in, as the input's own choice. With
// `f1_for_unknown`, each sequence the table has not is put in as F1's.
std::vector<Read> reads_of(const uint8_t* data, std::size_t size, bool f1_for_unknown = false) {
    std::vector<Read> reads(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            const std::size_t pick = ((std::size_t{data[i + 1]} << 8) | data[i + 2]) % special_bytes.size();
            const std::string& special = special_bytes[pick];
            i += 2;
            if (special.empty()) {
                reads.back().pause = true;
                reads.emplace_back();
            } else {
                reads.back().bytes += f1_for_unknown && special_unknown[pick] ? f1_sequence : special;
            }
        } else {
            reads.back().bytes += static_cast<char>(data[i]);
            if (data[i] < 8) {
                reads.emplace_back();
            }
        }
    }
    return reads;
}

// ESC [ or ESC O, bytes 20h to 3Fh, and a final byte 40h to 7Eh, from `at`
// on: how long it is, cut off by the chunk's end or another byte after at
// least one of the middle bytes; 0 when there is none.
std::size_t unknown_sequence_at(const std::string& chunk, std::size_t at) {
    if (chunk.compare(at, 2, "\x1b[") != 0 && chunk.compare(at, 2, "\x1bO") != 0) {
        return 0;
    }
    std::size_t end = at + 2;
    while (end < chunk.size() && static_cast<uint8_t>(chunk[end]) >= 0x20 && static_cast<uint8_t>(chunk[end]) <= 0x3F) {
        ++end;
    }
    if (end < chunk.size() && static_cast<uint8_t>(chunk[end]) >= 0x40 && static_cast<uint8_t>(chunk[end]) <= 0x7E) {
        return end + 1 - at;
    }
    return end > at + 2 ? end - at : 0;
}

// The matching rule over the bytes between two pauses, all known at once:
// at each place the longest sequence of the table the bytes go on with,
// else a sequence of the form the table has not (a key that does nothing),
// else the byte alone.
std::vector<int> items_of(const std::vector<Read>& reads) {
    std::vector<int> items;
    std::string chunk;
    const auto settle = [&] {
        for (std::size_t at = 0; at < chunk.size();) {
            std::size_t longest = 0;
            uint16_t key = 0;
            static const KeyTable none;
            for (const auto& [sequence, keystroke] : first_bytes[static_cast<uint8_t>(chunk[at])] ? table : none) {
                if (sequence.size() > longest && chunk.compare(at, sequence.size(), sequence) == 0) {
                    longest = sequence.size();
                    key = keystroke;
                }
            }
            if (longest > 0) {
                items.push_back(key_item + key);
                at += longest;
            } else if (const std::size_t unknown = unknown_sequence_at(chunk, at); unknown > 0) {
                items.push_back(key_item);
                at += unknown;
            } else {
                items.push_back(static_cast<uint8_t>(chunk[at++]));
            }
        }
        chunk.clear();
        items.push_back(no_more_input);
    };
    for (const Read& read : reads) {
        chunk += read.bytes;
        if (read.pause) {
            settle();
        }
    }
    settle();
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
        } else if (item >= key_item) {
            ++at;
            if (item > key_item) {
                add(static_cast<uint16_t>(item - key_item));
            }
        } else if (item == 0x1B) {
            ++at;
            if (at == items.size() || items[at] == no_more_input) {
                add(pc_key::escape);
                at += at < items.size() ? 1 : 0;
            } else if (items[at] >= key_item) {
                ++at; // Alt and a named key: nothing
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

// The keystrokes of the reads, put together as the presenter does, with
// the mouse mode off or on; nothing may stay held, and every keystroke must
// be one.
std::vector<uint16_t> assembled(const std::vector<Read>& reads, const CodePage& code_page, bool utf8, bool mouse) {
    KeyAssembly assembly;
    assembly.utf8 = utf8;
    assembly.mouse_reports = mouse;
    const MouseKeys mouse_keys = [](const MouseReport& report, std::vector<uint16_t>& added) {
        check(report.column >= 0 && report.row >= 0 && report.button >= 0, "a report of a negative number");
        added.push_back(pc_key::up);
    };
    std::vector<uint16_t> keys;
    for (const Read& read : reads) {
        assemble_keys(assembly, table, code_page, read.bytes, read.pause, keys, mouse_keys);
    }
    assemble_keys(assembly, table, code_page, {}, true, keys, mouse_keys);
    check(!assembly.holding(), "something is still held after a pause");
    for (const uint16_t key : keys) {
        check(key != 0, "a keystroke with neither a scan code nor a character");
    }
    return keys;
}

std::vector<uint16_t> without_f1(std::vector<uint16_t> keys) {
    std::erase(keys, pc_key::f1);
    return keys;
}

// With the mouse mode on, reports are taken out of the same bytes, which
// the transcript does not know; the sequences the table has not are held
// against F1 in both modes.
void assemble_and_check(const std::vector<Read>& reads, const std::vector<Read>& with_f1, const CodePage& code_page,
                        bool utf8) {
    const std::vector<uint16_t> keys = assembled(reads, code_page, utf8, false);
    check(keys == transcribe(items_of(reads), code_page, utf8), "the keystrokes differ from the transcript");
    const std::vector<uint16_t> with_mouse = assembled(reads, code_page, utf8, true);
    if (with_f1 == reads) {
        return;
    }
    check(without_f1(keys) == without_f1(assembled(with_f1, code_page, utf8, false)),
          "a sequence the table has not typed something");
    check(without_f1(with_mouse) == without_f1(assembled(with_f1, code_page, utf8, true)),
          "a sequence the table has not typed something, with the mouse mode on");
}

// Sequences of the form terminals send that the table has not: some that
// terminals send (Alt and Delete, a modified key of another form, the
// start of a paste, the focus coming back, a key telling every modifier,
// a mouse report of a number too long), and every final byte after CSI
// alone, with parameters, and after SS3. None may begin another sequence
// of the table, nor one begin it.
std::vector<std::string> unknown_sequences() {
    std::vector<std::string> candidates = {"\x1b[3;3~",   "\x1b[1;2X",   "\x1b[200~",
                                           "\x1b[I",      "\x1b[57399u", "\x1b[<4294967296;1;1M",
                                           "\x1b[?1;2$y", "\x1bO2P"};
    for (char final = 0x40; final <= 0x7E; ++final) {
        for (const char* start : {"\x1b[", "\x1b[1;5", "\x1b[?62;22", "\x1bO"}) {
            candidates.push_back(std::string(start) + final);
        }
    }
    std::vector<std::string> unknown;
    for (const std::string& candidate : candidates) {
        const bool clash = std::any_of(table.begin(), table.end(), [&](const auto& entry) {
            return entry.first.starts_with(candidate) || candidate.starts_with(entry.first);
        });
        if (!clash) {
            unknown.push_back(candidate);
        }
    }
    return unknown;
}

} // namespace

// The specials: a pause, FFh itself, every sequence of the table, and the
// sequences it has not. F1's stand-in must be a whole sequence of the table
// that begins no other.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    TerminalDescription description;
    check(read_terminal_description("xterm-256color", -1, description), "xterm-256color is not in terminfo");
    table = key_table(description.keys);
    special_bytes = {"", "\xff"};
    for (const auto& entry : table) {
        special_bytes.push_back(entry.first);
        first_bytes[static_cast<uint8_t>(entry.first[0])] = true;
        check(entry.first == f1_sequence || !entry.first.starts_with(f1_sequence), "F1's sequence begins another");
    }
    check(table.contains(f1_sequence) && table.at(f1_sequence) == pc_key::f1, "the table has not F1's sequence");
    special_unknown.assign(special_bytes.size(), false);
    for (const std::string& unknown : unknown_sequences()) {
        special_bytes.push_back(unknown);
        special_unknown.push_back(true);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<Read> reads = reads_of(data, size);
    const std::vector<Read> with_f1 = reads_of(data, size, true);
    const CodePage& code_page = code_pages()[size % code_pages().size()];
    assemble_and_check(reads, with_f1, code_page, true);
    assemble_and_check(reads, with_f1, code_page, false);
    return 0;
}
