// The bounds of what is kept of a stream under -L, on given figures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/kept_bounds.h"

namespace {

// Sixty-four bits wide because figures such as 9000 * mib pass what 32 bits hold.
constexpr uint64_t mib = uint64_t{1} << 20;

struct BoundCase {
    // Ends up in the test's name, so it must be unique in the suite and made of letters, digits
    // and underscores only.
    const char* name;
    MemoryFigures figures;
    // Expected bytes; 0 comes back only where no figure is given, while a limit already used up
    // gives 1.
    uint64_t bound;
};

class MemoryBound : public testing::TestWithParam<BoundCase> {};

TEST_P(MemoryBound, IsAQuarterOfTheMemoryAvailableWithinHalfTheLimitsRoom) {
    EXPECT_EQ(memory_bound(GetParam().figures), GetParam().bound);
}

// The smallest share wins. With both limits, a quarter of 4000 is 1000, half of 800 - 100 is 350
// and half of 300 - 100 is 100, so 100 MiB. In group_full the use exceeds the limit, and the
// unsigned difference must not wrap round to a huge room.
INSTANTIATE_TEST_SUITE_P(
    Figures, MemoryBound,
    testing::Values(
        BoundCase{"nothing_told", {}, 0}, BoundCase{"available_alone", {.available = 4000 * mib}, 1000 * mib},
        BoundCase{"address_space_lower",
                  {.available = 4000 * mib, .address_space_limit = 600 * mib, .address_space_used = 100 * mib},
                  250 * mib},
        BoundCase{"address_space_higher",
                  {.available = 4000 * mib, .address_space_limit = 9000 * mib, .address_space_used = 100 * mib},
                  1000 * mib},
        BoundCase{
            "group_lower", {.available = 4000 * mib, .group_limit = 512 * mib, .group_used = 12 * mib}, 250 * mib},
        BoundCase{"group_full", {.available = 4000 * mib, .group_limit = 512 * mib, .group_used = 600 * mib}, 1},
        BoundCase{"both_limits",
                  {.available = 4000 * mib,
                   .address_space_limit = 800 * mib,
                   .address_space_used = 100 * mib,
                   .group_limit = 300 * mib,
                   .group_used = 100 * mib},
                  100 * mib},
        BoundCase{"limits_without_available", {.group_limit = 300 * mib, .group_used = 100 * mib}, 100 * mib}),
    [](const testing::TestParamInfo<BoundCase>& param) { return std::string(param.param.name); });

struct DiscCase {
    const char* name;
    uint64_t free;
    uint64_t total;
    // Bytes about to be taken from `free`; the tenth is judged on what remains after them.
    uint64_t count;
    bool takes;
};

class TenthFree : public testing::TestWithParam<DiscCase> {};

TEST_P(TenthFree, StaysFreeOnTheTemporaryFilesFileSystem) {
    const DiscCase& c = GetParam();
    EXPECT_EQ(leaves_tenth_free(c.free, c.total, c.count), c.takes);
}

// The edge is inclusive: 101 - 1 leaves 100 of 1000 MiB, exactly a tenth, and passes; 100 - 1
// leaves 99 and fails. With nothing free, the count exceeds `free` and must be refused. A total of
// 0 means the size is unknown, and that refuses nothing.
INSTANTIATE_TEST_SUITE_P(Figures, TenthFree,
                         testing::Values(DiscCase{"plenty", 900 * mib, 1000 * mib, mib, true},
                                         DiscCase{"a_tenth_left", 101 * mib, 1000 * mib, mib, true},
                                         DiscCase{"less_than_a_tenth", 100 * mib, 1000 * mib, mib, false},
                                         DiscCase{"full", 0, 1000 * mib, mib, false},
                                         DiscCase{"no_size_told", 0, 0, mib, true}),
                         [](const testing::TestParamInfo<DiscCase>& param) { return std::string(param.param.name); });

} // namespace
