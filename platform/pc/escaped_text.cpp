// The \xHH escapes of bytes that may not reach a terminal as they are.
#include "platform/pc/escaped_text.h"

std::string escaped_text(std::string_view bytes) {
    constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text += c;
        } else {
            text += {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
        }
    }
    return text;
}
