// The masks a large document's count reads its bytes by, sixty-four bytes
// to a group: built a block of groups at a time with the widest
// instructions the processor has, each way giving the same masks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::ptrdiff_t count_group = 64; // the bytes of a group, one bit a byte in its masks
constexpr int mask_block_groups = 64;      // the groups whose masks are built at once

struct GroupMasks {
    uint64_t line_ends; // the LFs
    uint64_t unplain;   // the bytes that are neither printable ASCII nor LF
    uint64_t tabs;      // the TABs
    int line_count;     // how many LFs there are
};

using MaskBlock = std::array<GroupMasks, mask_block_groups>;

// The masks of the `groups` groups at `p`, at most `mask_block_groups`.
void build_group_masks(const uint8_t* p, int groups, MaskBlock& block);
// The masks of the `n` < 64 bytes at `p`.
GroupMasks tail_group_masks(const uint8_t* p, std::ptrdiff_t n);

// How many characters of UTF-8 the bytes from `p` up to `lf` make, when
// they are well formed and no character starts with a byte whose second
// byte has a range of its own (E0h, EDh, F0h, F4h) or with one no
// character starts with; -1 otherwise, or when the processor cannot tell
// sixty-four bytes at once.
int64_t plain_utf8_characters(const uint8_t* p, const uint8_t* lf);

// The processor is asked now which instructions build the masks, before
// a second thread builds them too; otherwise the count asks as it first
// needs them.
void choose_count_instructions();

// The instructions the masks are built with, narrowest first.
enum class CountInstructions { baseline, avx2, wide };
// Builds with none wider than `widest` (the widest the processor has is
// the default), so that each way can be tested on a processor that has it.
void limit_count_instructions(CountInstructions widest);
