// Which of its wider instructions the processor running pel has, and the
// system lets it use: the loops that go through a document a block at a
// time choose by it.
#pragma once

// The instructions, each one that the processor has and whose registers
// the system keeps across a switch of tasks.
struct ProcessorFeatures {
    bool ssse3 = false;       // the byte shuffle
    bool popcnt = false;      // the count of bits
    bool avx2 = false;        // the same on 32 bytes at once
    bool avx512f = false;     // 64 bytes at once
    bool avx512bw = false;    // bytes and words in those 64
    bool avx512vbmi = false;  // a byte looked up in 128
    bool avx512vbmi2 = false; // bytes packed by a mask
};

// As the C library found them when the program started.
const ProcessorFeatures& processor_features();
