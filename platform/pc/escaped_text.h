// Bytes as text that can reach any terminal: printable ASCII stays, and
// every other byte, the backslash included, becomes \xHH (upper-case hex
// digits), so that nothing in it acts as a control sequence and the text
// reads back unambiguously.
#pragma once

#include <string>
#include <string_view>

std::string escaped_text(std::string_view bytes);
