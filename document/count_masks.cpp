// The x86-64 baseline has SSE2 but no instruction that counts bits, which
// a library call then does; the processor is asked as pel runs whether it
// compares thirty-two bytes at once (AVX2) or sixty-four into a mask
// (AVX-512BW), and counts bits itself.
#include "document/count_masks.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "document/processor.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define PEL_WIDE_MASKS 1
#endif

namespace {

#if defined(__SSE2__)

// The LFs, the TABs and the bytes outside printable ASCII (LFs among them)
// of the sixteen bytes at `p`, one bit a byte. Adding 1 takes the bytes 0
// to 31, 127 and 128 to 255 onto those below 33 as signed bytes, and no
// other.
GroupMasks group_masks(const uint8_t* p) {
    uint64_t line_ends = 0;
    uint64_t outside = 0;
    uint64_t tabs = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + std::ptrdiff_t{16} * k));
        const auto bits = [](__m128i mask) { return uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(mask))}; };
        line_ends |= bits(_mm_cmpeq_epi8(block, _mm_set1_epi8(10))) << (16 * k);
        tabs |= bits(_mm_cmpeq_epi8(block, _mm_set1_epi8(9))) << (16 * k);
        outside |= bits(_mm_cmplt_epi8(_mm_add_epi8(block, _mm_set1_epi8(1)), _mm_set1_epi8(33))) << (16 * k);
    }
    return {line_ends, outside & ~line_ends, tabs, std::popcount(line_ends)};
}

#else

GroupMasks group_masks(const uint8_t* p) {
    GroupMasks m{0, 0, 0, 0};
    for (int i = 0; i < count_group; ++i) {
        const uint8_t b = p[i];
        m.line_ends |= static_cast<uint64_t>(b == 10) << i;
        m.tabs |= static_cast<uint64_t>(b == 9) << i;
        m.unplain |= static_cast<uint64_t>(b != 10 && (b < 32 || b > 126)) << i;
    }
    m.line_count = std::popcount(m.line_ends);
    return m;
}

#endif

void build_baseline(const uint8_t* p, int groups, MaskBlock& block) {
    for (int i = 0; i < groups; ++i) {
        block[static_cast<std::size_t>(i)] = group_masks(p + count_group * i);
    }
}

#if defined(PEL_WIDE_MASKS)

// Less 32, the bytes outside printable ASCII are those from 95 up,
// unsigned.
__attribute__((target("avx512f,avx512bw,popcnt"))) void build_wide(const uint8_t* p, int groups, MaskBlock& block) {
    for (int i = 0; i < groups; ++i) {
        const __m512i bytes = _mm512_loadu_si512(p + count_group * i);
        const uint64_t line_ends = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(10));
        const uint64_t outside =
            _mm512_cmpge_epu8_mask(_mm512_sub_epi8(bytes, _mm512_set1_epi8(32)), _mm512_set1_epi8(95));
        block[static_cast<std::size_t>(i)] = {line_ends, outside & ~line_ends,
                                              _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(9)),
                                              __builtin_popcountll(line_ends)};
    }
}

__attribute__((target("avx2"))) uint64_t avx2_bits(__m256i mask) {
    return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(mask))};
}

// Two halves of thirty-two bytes, each compared as the sixteen of the
// baseline are.
__attribute__((target("avx2,popcnt"))) void build_avx2(const uint8_t* p, int groups, MaskBlock& block) {
    for (int i = 0; i < groups; ++i) {
        uint64_t line_ends = 0;
        uint64_t outside = 0;
        uint64_t tabs = 0;
        for (int half = 0; half < 2; ++half) {
            const __m256i bytes =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + count_group * i + std::ptrdiff_t{32} * half));
            line_ends |= avx2_bits(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(10))) << (32 * half);
            tabs |= avx2_bits(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(9))) << (32 * half);
            outside |= avx2_bits(_mm256_cmpgt_epi8(_mm256_set1_epi8(33), _mm256_add_epi8(bytes, _mm256_set1_epi8(1))))
                       << (32 * half);
        }
        block[static_cast<std::size_t>(i)] = {line_ends, outside & ~line_ends, tabs, __builtin_popcountll(line_ends)};
    }
}

// A character's bytes after the first are the continuation bytes that
// its first byte's length says, no more, no fewer: the continuation bytes
// are exactly those that follow a first byte within its length.
__attribute__((target("avx512f,avx512bw,popcnt"))) int64_t wide_utf8_characters(const uint8_t* p, const uint8_t* lf) {
    const auto in_range = [](__m512i bytes, int low, int high) __attribute__((target("avx512f,avx512bw"))) {
        return _mm512_cmple_epu8_mask(_mm512_sub_epi8(bytes, _mm512_set1_epi8(static_cast<char>(low))),
                                      _mm512_set1_epi8(static_cast<char>(high - low)));
    };
    int64_t characters = 0;
    uint64_t carried = 0; // the continuation bytes due at the next group's start
    for (const uint8_t* q = p; q < lf; q += count_group) {
        const std::ptrdiff_t n = std::min(lf - q, count_group);
        const uint64_t present = n == count_group ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
        const __m512i bytes = _mm512_maskz_loadu_epi8(present, q);
        const uint64_t continuations = in_range(bytes, 0x80, 0xBF) & present;
        const uint64_t of_two = in_range(bytes, 0xC2, 0xDF);
        const uint64_t of_three =
            in_range(bytes, 0xE1, 0xEF) & ~_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(0xED)));
        const uint64_t of_four = in_range(bytes, 0xF1, 0xF3);
        const uint64_t firsts = of_two | of_three | of_four;
        if ((in_range(bytes, 0xC0, 0xFF) & present & ~firsts) != 0) {
            return -1;
        }
        const uint64_t second = firsts << 1;
        const uint64_t third = (of_three | of_four) << 2;
        const uint64_t fourth = of_four << 3;
        // A sequence cut short by the end leaves a continuation byte due
        // past it, where no byte is.
        if ((carried | second | third | fourth) != continuations) {
            return -1;
        }
        carried = firsts >> 63 | (of_three | of_four) >> 62 | of_four >> 61;
        characters += __builtin_popcountll(present & ~continuations);
    }
    return carried == 0 ? characters : -1;
}

int64_t no_utf8_characters(const uint8_t*, const uint8_t*) { return -1; }

using Builder = void (*)(const uint8_t*, int, MaskBlock&);

Builder widest_builder(CountInstructions widest) {
    const ProcessorFeatures& has = processor_features();
    if (!has.popcnt) {
        return build_baseline;
    }
    if (widest == CountInstructions::wide && has.avx512f && has.avx512bw) {
        return build_wide;
    }
    return widest != CountInstructions::baseline && has.avx2 ? build_avx2 : build_baseline;
}

using CharacterCount = int64_t (*)(const uint8_t*, const uint8_t*);

CharacterCount character_count(CountInstructions widest) {
    return widest_builder(widest) == build_wide ? wide_utf8_characters : no_utf8_characters;
}

// The first call of each chooses the widest way, so that the processor is
// asked only once a document is counted, not as every run starts.
void build_chosen(const uint8_t* p, int groups, MaskBlock& block);
int64_t count_chosen(const uint8_t* p, const uint8_t* lf);

Builder builder = build_chosen;
CharacterCount characters_of = count_chosen;

void build_chosen(const uint8_t* p, int groups, MaskBlock& block) {
    builder = widest_builder(CountInstructions::wide);
    builder(p, groups, block);
}

int64_t count_chosen(const uint8_t* p, const uint8_t* lf) {
    characters_of = character_count(CountInstructions::wide);
    return characters_of(p, lf);
}

#endif

} // namespace

void build_group_masks(const uint8_t* p, int groups, MaskBlock& block) {
#if defined(PEL_WIDE_MASKS)
    builder(p, groups, block);
#else
    build_baseline(p, groups, block);
#endif
}

GroupMasks tail_group_masks(const uint8_t* p, std::ptrdiff_t n) {
    uint8_t padded[count_group];
    std::memset(padded, 'a', sizeof padded);
    std::memcpy(padded, p, static_cast<std::size_t>(n));
    return group_masks(padded);
}

int64_t plain_utf8_characters(const uint8_t* p, const uint8_t* lf) {
#if defined(PEL_WIDE_MASKS)
    return characters_of(p, lf);
#else
    static_cast<void>(p);
    static_cast<void>(lf);
    return -1;
#endif
}

void choose_count_instructions() {
#if defined(PEL_WIDE_MASKS)
    if (builder == build_chosen) {
        builder = widest_builder(CountInstructions::wide);
    }
    if (characters_of == count_chosen) {
        characters_of = character_count(CountInstructions::wide);
    }
#endif
}

void limit_count_instructions(CountInstructions widest) {
#if defined(PEL_WIDE_MASKS)
    builder = widest_builder(widest);
    characters_of = character_count(widest);
#else
    static_cast<void>(widest);
#endif
}
