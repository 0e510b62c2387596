// DOS console services: direct console output at the cursor, standard
// input, which on the console is one line edited and echoed the DOS way,
// and the code page of the display and the keyboard.
// A typed line that the caller's buffer cannot hold waits in the machine
// record for the next read.
#include "platform/pc/dos_console.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/pc/pc.h"
#include "platform/pc/presenter.h"
#include "platform/pc/registers.h"
#include "platform/pc/video_bios.h"
#include "platform/pc/video_memory.h"

namespace {

constexpr uint8_t ctrl_d = 0x04;
constexpr uint8_t backspace = 0x08;
constexpr uint8_t tab = 0x09;
constexpr uint8_t enter = 0x0D;
constexpr uint8_t ctrl_z = 0x1A;
constexpr uint8_t escape = 0x1B;
constexpr int dos_line_limit = 127; // the characters DOS takes into one typed line

struct Cursor {
    int row;
    int column;
};

Cursor cursor() {
    Regs r{.ax = 0x0300};
    int10(r);
    return {high(r.dx), low(r.dx)};
}

void place_cursor(int row, int column) {
    Regs r{.ax = 0x0200, .dx = word(static_cast<uint8_t>(row), static_cast<uint8_t>(column))};
    int10(r);
}

uint16_t typed_key() {
    while (pc.type_ahead.empty()) {
        presenter().wait_for_line_key();
    }
    const uint16_t key = pc.type_ahead.front();
    pc.type_ahead.pop_front();
    return key;
}

// The echo of a character that was taken back: the cursor steps back and a
// blank covers it, in the attribute the cell has.
void erase_echo() {
    const Cursor at = cursor();
    if (at.column == 0) {
        return;
    }
    place_cursor(at.row, at.column - 1);
    dos_direct_console_output(' ');
    place_cursor(at.row, at.column - 1);
}

// One line as the user edits it, ending in CR LF. Ctrl-Z (or Ctrl-D) ends
// the input wherever it is typed: what came before it is still handed
// over, and the Ctrl-Z after it tells the reader that nothing follows.
// Each character the line takes is echoed, and the echo of each it gives
// back is wiped.
std::string typed_line() {
    std::string line;
    for (;;) {
        const std::size_t before = line.size();
        const LineKey effect = edit_typed_line(line, typed_key());
        if (effect == LineKey::ends_input) {
            return line + static_cast<char>(ctrl_z);
        }
        if (effect == LineKey::ends_line) {
            const Cursor at = cursor();
            place_cursor(at.row + 1 < screen_rows() ? at.row + 1 : at.row, 0);
            return line + "\r\n";
        }
        for (std::size_t kept = line.size(); kept < before; ++kept) {
            erase_echo();
        }
        if (line.size() > before) {
            dos_direct_console_output(line.back() == tab ? ' ' : static_cast<uint8_t>(line.back()));
        }
    }
}

int read_console_line(uint8_t* buffer, int capacity) {
    if (pc.typed_line_rest.empty()) {
        pc.typed_line_rest = typed_line();
    }
    const std::size_t n = std::min(pc.typed_line_rest.size(), static_cast<std::size_t>(capacity));
    pc.typed_line_rest.copy(reinterpret_cast<char*>(buffer), n);
    pc.typed_line_rest.erase(0, n);
    return static_cast<int>(n);
}

} // namespace

LineKey edit_typed_line(std::string& line, uint16_t key) {
    const uint8_t character = low(key);
    if (character == ctrl_z || character == ctrl_d) {
        return LineKey::ends_input;
    }
    if (character == enter) {
        return LineKey::ends_line;
    }
    if (character == backspace) {
        if (!line.empty()) {
            line.pop_back();
        }
    } else if (character == escape) {
        line.clear();
    } else if ((character >= 32 && character != 127) || character == tab) {
        if (int(line.size()) < dos_line_limit) {
            line += static_cast<char>(character);
        }
    }
    return LineKey::edits;
}

void dos_direct_console_output(uint8_t character) {
    Cursor at = cursor();
    if (at.row < screen_rows() && at.column < screen_columns()) {
        const auto offset = static_cast<uint16_t>((at.row * screen_columns() + at.column) * 2);
        const uint8_t attribute = high(video_cell(at.row, at.column));
        store_video_word(screen_segment(), offset, word(attribute, character));
    }
    if (++at.column >= screen_columns()) {
        at.column = 0;
        if (at.row + 1 < screen_rows()) {
            ++at.row;
        }
    }
    place_cursor(at.row, at.column);
}

int dos_read_standard_input(uint8_t* buffer, int capacity) {
    if (capacity <= 0) {
        return 0;
    }
    return pc.stdin_is_console ? read_console_line(buffer, capacity)
                               : presenter().read_redirected_input(buffer, capacity);
}

bool dos_standard_input_is_console() { return pc.stdin_is_console; }

bool dos_set_global_code_page(uint16_t number) {
    const CodePage* code_page = find_code_page(number);
    if (code_page == nullptr) {
        return false;
    }
    pc.code_page = code_page;
    return true;
}
