// Putting PC keystrokes together from the bytes the terminal sends. First
// the bytes are matched against the key table (the key strings of the
// terminal's description and the sequences terminals send that it leaves
// out); what matches no sequence goes on as bytes. Then the bytes of a
// UTF-8 character, and an ESC with what came right after it, are held
// until they are complete or nothing more comes. Pure: the terminal
// presenter feeds it what it reads, the fuzz target random bytes, the
// tests tables.
//
// Each match is one of the kinds of input the terminal can send; a further
// kind (a mouse report, say) is one more kind of `InputMatch`, found before
// the key table is looked at.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/code_pages.h"

// Sequences and the keystrokes they stand for; 0 for a key the PC has not
// (typed, it does nothing).
using KeyTable = std::map<std::string, uint16_t, std::less<>>;

// What the start of the bytes held is: a sequence of the table, the start
// of one that is not complete yet, or no sequence at all (its first byte
// goes on as a byte).
struct InputMatch {
    enum class Kind { key, incomplete, byte };
    Kind kind = Kind::byte;
    size_t length = 1;      // bytes taken
    uint16_t keystroke = 0; // of a key
};
// At a pause every sequence is as complete as it will get: the longest one
// in the table that the bytes begin with is taken.
InputMatch match_input(std::string_view bytes, const KeyTable& table, bool paused);

// What is held between reads, and what the bytes are read with.
struct KeyAssembly {
    bool utf8 = false;                     // the locale's characters are UTF-8; else each byte is one
    std::string held;                      // bytes that may yet begin a sequence
    bool after_escape = false;             // an ESC came, and what came with it is not known yet
    int missing = 0;                       // continuation bytes of a UTF-8 character still to come
    char32_t character = 0;                // that character's bits so far
    uint8_t lowest = 0x80, highest = 0xBF; // the range of its next continuation byte
    // Whether anything is held that more input, or a pause, will decide.
    bool holding() const { return !held.empty() || after_escape || missing > 0; }
};

// Takes what the terminal sent (`bytes`, maybe none) and adds the keystrokes
// it completes to `keys`, in order; a typed character becomes its byte in
// the code page. `paused` tells that nothing more came in time: whatever is
// held is settled then. How the bytes are cut into calls makes no
// difference, only where the pauses fall.
void assemble_keys(KeyAssembly& assembly, const KeyTable& table, const CodePage& code_page, std::string_view bytes,
                   bool paused, std::vector<uint16_t>& keys);
