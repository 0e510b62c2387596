// Putting PC keystrokes together from the bytes the terminal sends. First
// the bytes are matched against the key table (the key strings of the
// terminal's description and the sequences terminals send that it leaves
// out); what matches no sequence goes on as bytes. Then the bytes of a
// UTF-8 character, and an ESC with what came right after it, are held
// until they are complete or nothing more comes. Pure: the terminal
// presenter feeds it what it reads, the fuzz target random bytes, the
// tests tables.
//
// Each match is one of the kinds of input the terminal can send. While the
// terminal's mouse mode is on, its mouse reports are looked for before the
// key table, and handed to the caller's rule for the keys they stand for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
// goes on as a byte). A sequence in the form terminals send (ESC [ or
// ESC O, bytes 20h to 3Fh, and a final byte 40h to 7Eh) that the table has
// not is a key that does nothing, whole or cut off by a pause or by a byte
// of no sequence.
struct InputMatch {
    enum class Kind { key, incomplete, byte };
    Kind kind = Kind::byte;
    size_t length = 1;      // bytes taken
    uint16_t keystroke = 0; // of a key
    bool goes_on = false;   // a sequence the table has not, whose final byte is still to come
};
// At a pause every sequence is as complete as it will get: the longest one
// in the table that the bytes begin with is taken.
InputMatch match_input(std::string_view bytes, const KeyTable& table, bool paused);

// A mouse report in the SGR form, ESC [ < button ; column ; row and M
// (m when a button is let go), which a terminal sends while its mouse
// mode is on.
struct MouseReport {
    int button = 0; // 0 to 2 the buttons, 64 and 65 the wheel up and down; +4 with Shift, +8 Alt, +16 Ctrl
    int column = 0; // from 1
    int row = 0;    // from 1
    bool press = true;
};
// What the start of the bytes is as a mouse report: a whole one, the start
// of one not complete yet (never at a pause), or none.
struct MouseMatch {
    enum class Kind { report, incomplete, none };
    Kind kind = Kind::none;
    std::size_t length = 0; // bytes taken by a report
    MouseReport report;
};
MouseMatch match_mouse_report(std::string_view bytes, bool paused);

// The keystrokes a mouse report stands for, added to the keys.
using MouseKeys = std::function<void(const MouseReport&, std::vector<uint16_t>&)>;

// What is held between reads, and what the bytes are read with.
struct KeyAssembly {
    bool utf8 = false;                     // the locale's characters are UTF-8; else each byte is one
    bool mouse_reports = false;            // the terminal's mouse mode is on: its reports are read as such
    std::string held;                      // bytes that may yet begin a sequence
    bool after_escape = false;             // an ESC came, and what came with it is not known yet
    bool in_unknown_sequence = false;      // the rest of a sequence the table has not is coming: it does nothing
    int missing = 0;                       // continuation bytes of a UTF-8 character still to come
    char32_t character = 0;                // that character's bits so far
    uint8_t lowest = 0x80, highest = 0xBF; // the range of its next continuation byte
    // Whether anything is held that more input, or a pause, will decide.
    bool holding() const { return !held.empty() || after_escape || missing > 0 || in_unknown_sequence; }
};

// Takes what the terminal sent (`bytes`, maybe none) and adds the keystrokes
// it completes to `keys`, in order; a typed character becomes its byte in
// the code page. `paused` tells that nothing more came in time: whatever is
// held is settled then. How the bytes are cut into calls makes no
// difference, only where the pauses fall. A mouse report adds the keys
// `mouse_keys` gives for it (none without it).
void assemble_keys(KeyAssembly& assembly, const KeyTable& table, const CodePage& code_page, std::string_view bytes,
                   bool paused, std::vector<uint16_t>& keys, const MouseKeys& mouse_keys = {});
