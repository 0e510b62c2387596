// The PC's code pages: which character each byte is in each of them, the
// way back from a typed character to its byte, and a plain ASCII stand-in
// for each byte on terminals whose locale cannot show the characters. One
// table a code page serves both the screen and the keyboard, and the
// reading of UTF-8 documents.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct CharacterByte {
    char32_t character; // a character from 80h up
    uint8_t byte;       // the code page's byte for it, the lowest when it has two
};

struct CodePage {
    int number;                           // 437, 850, ...
    std::string_view name;                // what it was made for: "Russian", "Western European", ...
    std::array<char32_t, 256> characters; // each byte's character; 0 to 31 and 127 are the PC's pictures
    std::string_view ascii_stand_ins;     // one printable ASCII character a byte
    std::span<const CharacterByte> bytes; // the way back from bytes 128 to 255, by character
    // Each byte's small letter: for a capital letter, the byte of its lower
    // case where the code page has it (A a, É é, Ж ж), else the byte itself.
    std::array<uint8_t, 256> small_letters;
};

constexpr int default_code_page = 437;

// Every code page known, in order of number (generated, code_page_tables.cpp).
std::span<const CodePage> code_pages();
// The code page of that number; nothing when it is not known.
const CodePage* find_code_page(int number);

// The glyph a byte shows as: its character, with the no-break space shown
// as the blank it looks like.
char32_t code_page_glyph(const CodePage& code_page, uint8_t byte);
// The byte a typed character becomes; nothing when the code page lacks it.
std::optional<uint8_t> code_page_byte(const CodePage& code_page, char32_t character);
