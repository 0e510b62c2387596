// Reading the settings file: ten decimal numbers, the first six of them
// the colours. It is read through the machine's file services in text
// mode, so a Ctrl-Z ends it, and numbers are read the way "%d" reads them:
// the first text that is not a number stops the reading, and what was not
// read becomes 0.
#include "control/settings.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/decimal_reader.h"
#include "console/display.h"
#include "platform/pc/dos_files.h"

namespace {

constexpr int end_of_file = -1;
constexpr uint8_t ctrl_z = 0x1A;

// The settings file a byte at a time through the machine's file service,
// in text mode: a Ctrl-Z ends it as its end does.
struct TextReader {
    int handle;
    std::array<uint8_t, 512> buffer{};
    int length = 0;
    int position = 0;
    bool ended = false;

    int peek() {
        if (!ended && position == length) {
            length = dos_read_file(handle, buffer.data(), static_cast<int>(buffer.size()));
            position = 0;
            ended = length <= 0;
        }
        ended = ended || buffer[static_cast<std::size_t>(position)] == ctrl_z;
        return ended ? end_of_file : buffer[static_cast<std::size_t>(position)];
    }
    void take() {
        if (!ended) {
            ++position;
        }
    }
};

// The first of the two places that holds a settings file, opened; -1 when
// neither does.
int open_settings_file(const std::string& root_path) {
    const int handle = dos_open_file("pelset.up");
    return handle >= 0 ? handle : dos_open_file(root_path.c_str());
}

} // namespace

bool settings_file_found(const std::string& root_path) {
    const int handle = open_settings_file(root_path);
    if (handle < 0) {
        return false;
    }
    dos_close(handle);
    return true;
}

void load_settings(const std::string& root_path) {
    std::array<int16_t, 6> colour_values{};
    std::array<int16_t, 4> ignored{};
    const int handle = open_settings_file(root_path);
    if (handle < 0) {
        return;
    }
    TextReader in{handle};
    bool reading = true;
    for (int16_t& value : colour_values) {
        reading = reading && read_decimal(in, value);
    }
    for (int16_t& value : ignored) {
        reading = reading && read_decimal(in, value);
    }
    dos_close(handle);
    colours.text_attr = colour_values[0];
    colours.status_attr = colour_values[1];
    colours.box_attr = colour_values[2];
    colours.highlight_attr = colour_values[3];
    colours.box_title_attr = colour_values[4];
    colours.title_attr = colour_values[5];
}
