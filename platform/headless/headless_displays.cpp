// The identification answers of each display the headless machine can be.
#include "platform/headless/headless_displays.h"

#include <array>
#include <cstddef>

#include "platform/pc/pc.h"

namespace {

struct Answers {
    bool ega_services;
    uint8_t ega_display_is_mono;
    bool combination_services;
    uint8_t active_display_code;
};

// In the order of `Display`.
constexpr std::array<Answers, 9> answers = {{
    {true, 0x00, false, 0x00},  // EGA, colour display
    {true, 0x01, false, 0x00},  // EGA, monochrome display
    {true, 0x00, true, 0x08},   // VGA, colour display
    {true, 0x01, true, 0x07},   // VGA, monochrome display
    {true, 0x00, true, 0x0C},   // MCGA, colour display
    {true, 0x01, true, 0x0B},   // MCGA, monochrome display
    {false, 0x00, false, 0x00}, // MDA
    {false, 0x00, false, 0x00}, // CGA
    {true, 0x00, true, 0x00},   // other combination: the code is the caller's
}};

} // namespace

void headless_display(Display display, uint8_t other_code) {
    const Answers& a = answers[static_cast<std::size_t>(display)];
    pc.ega_services = a.ega_services;
    pc.ega_display_is_mono = a.ega_display_is_mono;
    pc.combination_services = a.combination_services;
    pc.active_display_code = display == Display::other_combination ? other_code : a.active_display_code;
}
