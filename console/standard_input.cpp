// Line and number input from standard input, and console output. The one
// buffered standard-input stream lives here: its buffer, and whether the
// input has ended (a Ctrl-Z, or no more bytes), which stays so for good.
#include "console/standard_input.h"

#include "console/console.h"
#include "console/decimal_reader.h"
#include "console/text_stream.h"
#include "platform/pc/dos_console.h"
#include "platform/pc/pc.h"

namespace {

constexpr int end_of_input = TextStream::end;

struct StandardInput {
    TextStream bytes{dos_read_standard_input};
    bool after_cr = false;            // a LF right after a CR belongs to the same line end
    int lookahead = end_of_input - 1; // none
};

StandardInput input;

int next_raw_byte() {
    const int byte = input.bytes.peek();
    input.bytes.take();
    return byte;
}

// The next character with CR LF, CR and LF all read as one line end '\n'.
int next_character() {
    if (input.lookahead >= end_of_input) {
        const int c = input.lookahead;
        input.lookahead = end_of_input - 1;
        return c;
    }
    for (;;) {
        const int c = next_raw_byte();
        const bool was_cr = input.after_cr;
        input.after_cr = c == '\r';
        if (c == '\n' && was_cr) {
            continue;
        }
        return c == '\r' ? '\n' : c;
    }
}

int peek_character() {
    if (input.lookahead < end_of_input) {
        input.lookahead = next_character();
    }
    return input.lookahead;
}

// The stream as a source of decimal numbers.
struct NumberSource {
    static int peek() { return peek_character(); }
    static void take() { next_character(); }
};

void discard_rest_of_line() {
    for (int c = next_character(); c != '\n' && c != end_of_input; c = next_character()) {
    }
}

} // namespace

void reset_standard_input() { input = StandardInput{}; }

void read_line(char* buffer, int16_t capacity) {
    int c = next_character();
    if (c == end_of_input) {
        return;
    }
    int stored = 0;
    for (; c != '\n' && c != end_of_input; c = next_character()) {
        if (stored < capacity - 1) {
            buffer[stored++] = static_cast<char>(c);
        }
    }
    // A buffer without room for the NUL keeps nothing, but the line is gone
    // from the stream all the same.
    if (capacity > 0) {
        buffer[stored] = '\0';
    }
}

void read_number(int16_t& value) {
    NumberSource in;
    read_decimal(in, value);
    discard_rest_of_line();
}

void read_long_number(int64_t& value, int most_digits) {
    NumberSource in;
    read_long_decimal(in, value, most_digits);
    discard_rest_of_line();
}

bool prompts_read_keys() { return pc.stdin_is_console && !input.bytes.ended(); }

void console_write(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        dos_direct_console_output(static_cast<uint8_t>(*p));
    }
}
