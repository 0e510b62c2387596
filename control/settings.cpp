// Reading the settings file: ten decimal numbers, the first six of them
// the colours. It is read in text mode, so a Ctrl-Z ends it, and numbers
// are read the way "%d" reads them: the first text that is not a number
// stops the reading, and what was not read becomes 0.
#include "control/settings.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "control/state.h"

std::string settings_root_path = "/pelset.up";

namespace {

constexpr int end_of_file = -1;

// A settings file opens only when it is a regular file that can be read;
// a directory, a FIFO or a device does not, and opening never waits.
FILE* open_settings(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "r");
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}

struct TextReader {
    FILE* file;
    int pending = end_of_file - 1; // none
    bool ended = false;

    int peek() {
        if (pending < end_of_file) {
            const int c = ended ? end_of_file : std::fgetc(file);
            ended = ended || c == end_of_file || c == 0x1A;
            pending = ended ? end_of_file : c;
        }
        return pending;
    }
    void take() { pending = end_of_file - 1; }
};

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// One "%d": false when no number could be read, which stops all reading.
bool read_decimal(TextReader& in, int16_t& value) {
    while (is_blank(in.peek())) {
        in.take();
    }
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
        negative = in.peek() == '-';
        in.take();
    }
    if (!is_digit(in.peek())) {
        return false;
    }
    uint16_t number = 0;
    for (; is_digit(in.peek()); in.take()) {
        number = static_cast<uint16_t>(number * 10u + static_cast<unsigned>(in.peek() - '0'));
    }
    value = static_cast<int16_t>(negative ? static_cast<uint16_t>(0u - number) : number);
    return true;
}

// The first of the two places that holds a settings file, opened.
FILE* open_settings_file() {
    FILE* file = open_settings("pelset.up");
    return file != nullptr ? file : open_settings(settings_root_path.c_str());
}

} // namespace

bool settings_file_found() {
    FILE* file = open_settings_file();
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

void load_settings() {
    std::array<int16_t, 6> colour_values{};
    std::array<int16_t, 4> ignored{};
    FILE* file = open_settings_file();
    if (file == nullptr) {
        return;
    }
    TextReader in{file};
    bool reading = true;
    for (int16_t& value : colour_values) {
        reading = reading && read_decimal(in, value);
    }
    for (int16_t& value : ignored) {
        reading = reading && read_decimal(in, value);
    }
    std::fclose(file);
    colours.text_attr = colour_values[0];
    colours.status_attr = colour_values[1];
    colours.box_attr = colour_values[2];
    colours.highlight_attr = colour_values[3];
    colours.box_title_attr = colour_values[4];
    colours.title_attr = colour_values[5];
}
