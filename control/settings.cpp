// Reading the settings file: ten decimal numbers, the first six of them
// the colours. It is read through the machine's file services in text
// mode, so a Ctrl-Z ends it, and numbers are read the way "%d" reads them:
// the first text that is not a number stops the reading, and what was not
// read becomes 0.
#include "control/settings.h"

#include <array>
#include <cstdint>

#include "console/decimal_reader.h"
#include "console/display.h"
#include "console/text_stream.h"
#include "platform/pc/dos_files.h"

namespace {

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
    TextStream in([handle](uint8_t* buffer, int capacity) { return dos_read_file(handle, buffer, capacity); });
    bool reading = true;
    for (int16_t& value : colour_values) {
        reading = reading && read_decimal(in, value);
    }
    for (int16_t& value : ignored) {
        reading = reading && read_decimal(in, value);
    }
    dos_close(handle);
    use_colours({.text_attr = colour_values[0],
                 .status_attr = colour_values[1],
                 .box_attr = colour_values[2],
                 .highlight_attr = colour_values[3],
                 .box_title_attr = colour_values[4],
                 .title_attr = colour_values[5]});
}
