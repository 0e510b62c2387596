// A decimal number read the way "%d" reads one, from either source of
// numbers the viewer has: standard input (the go-to-line prompt) and the
// settings file. A source gives `peek()`, the next character or a negative
// value at its end, and `take()`, which consumes that character.
#pragma once

#include <cstdint>

inline bool is_decimal_blank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
inline bool is_decimal_digit(int c) { return c >= '0' && c <= '9'; }

// What comes before a number's digits: blanks, then an optional sign. True
// when a digit follows; the blanks and the sign are consumed either way.
template <typename Source> bool read_decimal_lead(Source& in, bool& negative) {
    while (is_decimal_blank(in.peek())) {
        in.take();
    }
    if (in.peek() == '+' || in.peek() == '-') {
        negative = in.peek() == '-';
        in.take();
    }
    return is_decimal_digit(in.peek());
}

// Blanks, an optional sign, then digits, kept in 16 bits as a 16-bit
// program's arithmetic keeps them (a larger number wraps). False, with
// `value` left as it was, when no digit follows; the blanks and the sign
// are consumed all the same.
template <typename Source> bool read_decimal(Source& in, int16_t& value) {
    bool negative = false;
    if (!read_decimal_lead(in, negative)) {
        return false;
    }
    uint16_t number = 0;
    for (; is_decimal_digit(in.peek()); in.take()) {
        number = static_cast<uint16_t>(number * 10u + static_cast<unsigned>(in.peek() - '0'));
    }
    value = static_cast<int16_t>(negative ? static_cast<uint16_t>(0u - number) : number);
    return true;
}

// Blanks, an optional sign, then digits, of which up to `most` count: a
// number with more digits stands for the first number of `most` + 1
// digits, above every number of `most`. False, with `value` left as it
// was, when no digit follows.
template <typename Source> bool read_long_decimal(Source& in, int64_t& value, int most) {
    bool negative = false;
    if (!read_decimal_lead(in, negative)) {
        return false;
    }
    int64_t limit = 1;
    for (int i = 0; i < most; ++i) {
        limit *= 10;
    }
    int64_t number = 0;
    for (; is_decimal_digit(in.peek()); in.take()) {
        number = number < limit ? number * 10 + (in.peek() - '0') : number;
    }
    number = number < limit ? number : limit;
    value = negative ? -number : number;
    return true;
}
