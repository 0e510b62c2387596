// A machine run before any presenter was chosen names the fault and stops,
// rather than reaching through nothing.
#include <gtest/gtest.h>

#include "platform/pc/presenter.h"

namespace {

TEST(PresenterDeathTest, AMissingPresenterIsRefusedByName) {
    // The death test runs in a fresh process of its own, where nothing has
    // chosen a presenter yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(presenter(), "the machine was run before a presenter was chosen");
}

} // namespace
