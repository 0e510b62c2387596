// Finding a search text in a line, byte for byte or folded to small
// letters: the line's bytes are folded as they are compared, the text's are
// small letters already. A folded search first looks for the places whose
// first and last bytes can match, sixteen places at a time, as the search
// of a large document's bytes does.
#include "document/text_match.h"

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

uint8_t byte_at(const char* text, std::size_t i) { return static_cast<uint8_t>(text[i]); }

// The byte, and its capital when it is a small letter that has one.
std::array<char, 2> forms_of(char c, const SmallLetters* small_letters) {
    std::array<char, 2> forms = {c, c};
    for (int b = 0; small_letters != nullptr && b < 256; ++b) {
        if ((*small_letters)[static_cast<std::size_t>(b)] == static_cast<uint8_t>(c) && b != static_cast<uint8_t>(c)) {
            forms[1] = static_cast<char>(b);
        }
    }
    return forms;
}

bool is_form(char c, const std::array<char, 2>& forms) { return c == forms[0] || c == forms[1]; }

} // namespace

TextMatch match_for(const char* text, const SmallLetters* small_letters) {
    for (const char* c = text; small_letters != nullptr && *c != '\0'; ++c) {
        const auto b = static_cast<uint8_t>(*c);
        if ((*small_letters)[b] != b) {
            small_letters = nullptr;
        }
    }
    const std::size_t length = std::strlen(text);
    const char last = length > 0 ? text[length - 1] : '\0';
    return {text, length, small_letters, forms_of(text[0], small_letters), forms_of(last, small_letters)};
}

bool matches_at(const char* at, const TextMatch& match) {
    if (match.small_letters == nullptr) {
        return std::strncmp(at, match.text, match.length) == 0;
    }
    const SmallLetters& small = *match.small_letters;
    for (std::size_t i = 0; match.text[i] != '\0'; ++i) {
        if (small[byte_at(at, i)] != byte_at(match.text, i)) {
            return false;
        }
    }
    return true;
}

const char* find_match(const char* line, const TextMatch& match) {
    if (match.small_letters == nullptr) {
        return std::strstr(line, match.text);
    }
    const std::size_t m = match.length;
    const std::size_t n = std::strlen(line);
    if (m > n) {
        return nullptr;
    }
    const char* at = line;
    const char* const end = line + (n - m + 1); // the places where the text fits
#if defined(__SSE2__)
    const __m128i first0 = _mm_set1_epi8(match.first_forms[0]);
    const __m128i first1 = _mm_set1_epi8(match.first_forms[1]);
    const __m128i last0 = _mm_set1_epi8(match.last_forms[0]);
    const __m128i last1 = _mm_set1_epi8(match.last_forms[1]);
    for (; end - at >= 16; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + m - 1));
        const __m128i firsts = _mm_or_si128(_mm_cmpeq_epi8(block, first0), _mm_cmpeq_epi8(block, first1));
        const __m128i lasts = _mm_or_si128(_mm_cmpeq_epi8(ends, last0), _mm_cmpeq_epi8(ends, last1));
        for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(firsts, lasts))); bits != 0;
             bits &= bits - 1) {
            const char* const q = at + std::countr_zero(bits);
            if (matches_at(q, match)) {
                return q;
            }
        }
    }
#endif
    for (; at < end; ++at) {
        if (is_form(*at, match.first_forms) && matches_at(at, match)) {
            return at;
        }
    }
    return nullptr;
}
