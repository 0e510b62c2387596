// How a search text meets the text of a line: byte for byte, or with its
// letters in either case by the code page's small letters (-i). The search
// decides which, by the text: one that holds a capital letter is taken
// byte for byte (smart case).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Each byte's small letter (`small_letters` of platform/pc/code_pages.h).
using SmallLetters = std::array<uint8_t, 256>;

// Made by `match_for`; a text of nullptr stands for no text.
struct TextMatch {
    const char* text = nullptr; // NUL-terminated; with `small_letters`, it holds no capital letter
    std::size_t length = 0;     // its bytes
    // Each byte's small letter, when a letter of the text matches either
    // case of itself; nullptr: byte for byte.
    const SmallLetters* small_letters = nullptr;
    // The bytes that the text's first and last bytes match: each byte and,
    // with `small_letters`, its capital (a small letter has one at most);
    // the byte twice when there is no other.
    std::array<char, 2> first_forms{};
    std::array<char, 2> last_forms{};
};

// `text` byte for byte, or, with `small_letters` (letters in either case
// asked for) and no capital letter in it, with its letters in either case.
TextMatch match_for(const char* text, const SmallLetters* small_letters);
// Whether the text is at `at`, whose bytes run at least as far as the
// text's (a NUL ends a line's shorter).
bool matches_at(const char* at, const TextMatch& match);
// The first place in `line` where the text is; nullptr when nowhere.
const char* find_match(const char* line, const TextMatch& match);
