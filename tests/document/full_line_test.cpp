// What the byte after a full line (131 characters) does, wherever the line
// started relative to the loader's runs of sixteen bytes: it ends the line,
// whether it is shown, dropped or a line end.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "document/line_table.h"
#include "tests/support/session.h"

namespace {

struct FullLineCase {
    const char* name;
    std::string byte_at_131;
    std::vector<std::string> lines;
};

void PrintTo(const FullLineCase& c, std::ostream* out) { *out << c.name; }

const std::string full = std::string(131, 'x');
// Long enough that the loader looks at whole runs after the full line.
const std::string next = "and the next line after it";

class FullLine : public testing::TestWithParam<FullLineCase> {};

// A control byte after the first `shown` characters vanishes, so that the
// rest of the line lies at every offset to the runs.
TEST_P(FullLine, NextByteEndsTheLine) {
    const FullLineCase& c = GetParam();
    for (int shown = 0; shown <= 20; ++shown) {
        fresh_session();
        const std::string text = full.substr(0, shown) + "\x03" + full.substr(shown) + c.byte_at_131 + next + "\n";
        open_document(write_document("full_line.txt", text));

        std::vector<std::string> lines;
        for (int16_t i = 0; i < line_table.line_count; ++i) {
            lines.emplace_back(line_table.lines[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(lines, c.lines) << shown << " characters before the control byte";
    }
}

INSTANTIATE_TEST_SUITE_P(AfterA132CharacterLine, FullLine,
                         testing::Values(FullLineCase{"ControlByte", "\x01", {full, next}},
                                         FullLineCase{"RunOfControlBytes", std::string(20, '\x02'), {full, next}},
                                         FullLineCase{"Del", "\x7f", {full + "\x7f", next}},
                                         FullLineCase{"Printable", "y", {full + "y", next}},
                                         FullLineCase{"Tab", "\t", {full + "\xff ", next}},
                                         FullLineCase{"LineFeed", "\n", {full, next}},
                                         FullLineCase{"CrLf", "\r\n", {full, "", next}}),
                         [](const testing::TestParamInfo<FullLineCase>& param) { return param.param.name; });

} // namespace
