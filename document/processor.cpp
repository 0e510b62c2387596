// The questions to the processor (cpuid), and to it for what the system
// saves of its registers (xgetbv), asked once.
#include "document/processor.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <cstdint>

namespace {

constexpr unsigned bit(unsigned word, unsigned place) { return word >> place & 1U; }

// The register state the system saves and restores: SSE (bit 1), AVX
// (bit 2), the masks and both halves of the 512-bit registers (bits 5
// to 7).
uint64_t saved_state() {
    uint32_t low = 0;
    uint32_t high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return uint64_t{high} << 32 | low;
}

ProcessorFeatures ask_processor() {
    ProcessorFeatures features;
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) {
        return features;
    }
    features.ssse3 = bit(c, 9) != 0;
    features.popcnt = bit(c, 23) != 0;
    const bool state_told = bit(c, 27) != 0; // the system saves state with xsave, and tells which
    const uint64_t state = state_told ? saved_state() : 0;
    const bool long_registers = bit(c, 28) != 0 && (state & 0x6) == 0x6;
    const bool wide_registers = long_registers && (state & 0xE0) == 0xE0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) {
        return features;
    }
    features.avx2 = long_registers && bit(b, 5) != 0;
    features.avx512f = wide_registers && bit(b, 16) != 0;
    features.avx512bw = wide_registers && bit(b, 30) != 0;
    features.avx512vbmi = wide_registers && bit(c, 1) != 0;
    features.avx512vbmi2 = wide_registers && bit(c, 6) != 0;
    return features;
}

} // namespace

const ProcessorFeatures& processor_features() {
    static const ProcessorFeatures features = ask_processor();
    return features;
}

#endif
