// Putting PC keystrokes together from what the terminal library hands
// over, one item at a time: a byte the terminal sent, the code of a key
// whose escape sequence the library recognised, or word that nothing more
// came in time. The bytes of a UTF-8 character, and an ESC with what came
// right after it, are held until they are complete or nothing more comes.
// Pure: the terminal presenter feeds it from the terminal library, the fuzz
// target from random bytes, the tests from tables.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/pc/code_pages.h"

constexpr int no_more_input = -1; // the terminal library's ERR: nothing more came in time

// What is held between items, and what the items are read with.
struct KeyAssembly {
    bool utf8 = false;                     // the locale's characters are UTF-8; else each byte is one
    std::map<int, uint16_t> taught_keys;   // keystrokes of the key codes the library was taught
    bool after_escape = false;             // an ESC came, and what came with it is not known yet
    int missing = 0;                       // continuation bytes of a UTF-8 character still to come
    char32_t character = 0;                // that character's bits so far
    uint8_t lowest = 0x80, highest = 0xBF; // the range of its next continuation byte
};

// What the items came to, in order: a keystroke, or the news that the
// terminal's size changed.
struct KeyEvent {
    bool resized = false;
    uint16_t keystroke = 0;
};

// Takes one item (a byte 0 to 255, a key code, or no_more_input) and adds
// what it completes to `events`; a typed character becomes its byte in the
// code page. After an item, `missing` tells that a
// character has begun and `after_escape` that an ESC waits: the next item
// decides them.
void assemble_key(KeyAssembly& assembly, const CodePage& code_page, int item, std::vector<KeyEvent>& events);
