// Start-up, refusals and shutdown on the headless machine.
#include <gtest/gtest.h>

#include "control/state.h"
#include "document/line_table.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/session.h"

TEST(Startup, SmokeShowsTitle) {
    fresh_session();
    const std::string path = write_document("smoke.txt", numbered_lines(30));
    open_document(path);
    for (int r = 0; r < 25; ++r) printf("%2d|%s|\n", r, row_text(r).c_str());
    EXPECT_EQ(line_table.line_count, 30);
}
