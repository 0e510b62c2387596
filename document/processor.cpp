// What the processor has, from the C library's record: the library asked
// the processor as the program started, and each question again (cpuid)
// would be a trap to the hypervisor in a virtual machine. The library's
// header for its record (sys/platform/x86.h) is C that C++ under clang
// cannot read; its function and record are declared here as it gives them.
#include "document/processor.h"

#if defined(__x86_64__) || defined(__i386__)

#include <array>
#include <cstdint>

namespace {

// The bits of one leaf of cpuid, in the order eax, ebx, ecx, edx.
struct CpuidRecord {
    std::array<uint32_t, 4> answered; // as the processor answered
    std::array<uint32_t, 4> usable;   // those of them that the system lets a program use
};

constexpr unsigned leaf_1 = 0; // the record's index for leaf 1
constexpr unsigned leaf_7 = 1; // for leaf 7, subleaf 0
constexpr unsigned ebx = 1;
constexpr unsigned ecx = 2;

} // namespace

extern "C" const CpuidRecord* c_library_cpuid_record(unsigned index) __asm__("__x86_get_cpuid_feature_leaf");

namespace {

bool usable(unsigned leaf, unsigned word, unsigned place) {
    return (c_library_cpuid_record(leaf)->usable[word] >> place & 1U) != 0;
}

ProcessorFeatures from_record() {
    ProcessorFeatures features;
    features.ssse3 = usable(leaf_1, ecx, 9);
    features.popcnt = usable(leaf_1, ecx, 23);
    features.avx2 = usable(leaf_7, ebx, 5);
    features.avx512f = usable(leaf_7, ebx, 16);
    features.avx512bw = usable(leaf_7, ebx, 30);
    features.avx512vbmi = usable(leaf_7, ecx, 1);
    features.avx512vbmi2 = usable(leaf_7, ecx, 6);
    return features;
}

} // namespace

const ProcessorFeatures& processor_features() {
    static const ProcessorFeatures features = from_record();
    return features;
}

#endif
