// A source line is the bytes from one LF to the next: an LF always ends a
// display line, so a source line starts a display line. One of printable
// ASCII alone (bytes 32 to 126) becomes its bytes cut every 132, plus the
// part after the last cut, empty or not: its ends follow from its length,
// and those lines are found sixty-four bytes at a time by two masks, the
// LFs and the other bytes. Every other source line, and the pieces cut by
// the reads, go through `assemble_bytes` like the loader's.
#include "document/large_count.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/document_bytes.h"

namespace {

constexpr std::ptrdiff_t group = 64;
constexpr uint64_t full_line = 132;

// A source line of at most this many bytes without a TAB is one display
// line whatever its bytes are: no byte but a TAB becomes more than one
// cell, decoded or not, so it never reaches the wrap, and its LF ends it.
constexpr std::ptrdiff_t short_line = 131;

struct Masks {
    uint64_t line_ends; // the LFs
    uint64_t unplain;   // the bytes that are neither printable ASCII nor LF
    uint64_t tabs;      // the TABs
};

#if defined(__SSE2__)

// The LFs and the bytes outside printable ASCII (LFs among them) of the
// sixteen bytes at `p`, one bit a byte. Adding 1 takes the bytes 0 to 31,
// 127 and 128 to 255 onto those below 33 as signed bytes, and no other.
void block_masks(const uint8_t* p, uint32_t& line_ends, uint32_t& outside, uint32_t& tabs) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    line_ends = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(10))));
    tabs = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(9))));
    outside = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_cmplt_epi8(_mm_add_epi8(block, _mm_set1_epi8(1)), _mm_set1_epi8(33))));
}

Masks group_masks(const uint8_t* p) {
    uint64_t line_ends = 0;
    uint64_t outside = 0;
    uint64_t tabs = 0;
    for (int k = 0; k < 4; ++k) {
        uint32_t ends = 0;
        uint32_t out = 0;
        uint32_t tab = 0;
        block_masks(p + std::ptrdiff_t{16} * k, ends, out, tab);
        line_ends |= uint64_t{ends} << (16 * k);
        outside |= uint64_t{out} << (16 * k);
        tabs |= uint64_t{tab} << (16 * k);
    }
    return {line_ends, outside & ~line_ends, tabs};
}

#else

Masks group_masks(const uint8_t* p) {
    Masks m{0, 0, 0};
    for (int i = 0; i < group; ++i) {
        const uint8_t b = p[i];
        m.line_ends |= static_cast<uint64_t>(b == 10) << i;
        m.tabs |= static_cast<uint64_t>(b == 9) << i;
        m.unplain |= static_cast<uint64_t>(b != 10 && (b < 32 || b > 126)) << i;
    }
    return m;
}

#endif

// The masks of the `n` < 64 bytes at `p`.
Masks tail_masks(const uint8_t* p, std::ptrdiff_t n) {
    uint8_t padded[group];
    std::memset(padded, 'a', sizeof padded);
    std::memcpy(padded, p, static_cast<std::size_t>(n));
    return group_masks(padded);
}

// The count whose assembly is running, for its taker.
LineCount* counting = nullptr;
// The document's count, whose way of reading a stretch counted again takes.
const LineCount* document_count = nullptr;

bool take_indexed_line(LineAssembly& a, const char*, int, uint64_t end) {
    return note_line_end(*counting->ends, counts_cells(a) ? counting->source_line_start : end);
}

// The bytes from `from` on to document offset `end` through the assembly;
// while decoding, the line they complete last, if any, ends at `end`.
void assemble_piece(LineCount& count, const uint8_t* from, std::size_t size, uint64_t offset, bool holds_last) {
    LineAssembly& a = count.assembly;
    const int64_t lines_before = count.ends->lines;
    counting = &count;
    assemble_bytes(a, from, size, offset, holds_last);
    const uint64_t end = offset + size;
    const bool ended = holds_last || (size > 0 && from[size - 1] == '\n');
    if (counts_cells(a) && ended && count.ends->lines > lines_before) {
        amend_last_line_end(*count.ends, end);
    }
    if (ended) {
        count.source_line_start = end;
    }
}

// The ends found by the masks, gathered to go to the index a run at a time.
class PendingEnds {
  public:
    explicit PendingEnds(LineEnds& ends) : ends_(ends) {}
    // False when memory has run out for the index.
    bool add(uint64_t end) {
        if (count_ == list_.size() && !flush()) {
            return false;
        }
        list_[count_++] = end;
        return true;
    }
    // The lines that the LFs marked in `lfs` end, from offset `base` on.
    bool add_lines_of_lfs(uint64_t base, uint64_t lfs) { return flush() && note_lines_of_lfs(ends_, base, lfs); }
    bool flush() {
        const bool noted = note_line_ends(ends_, list_.data(), count_);
        count_ = 0;
        return noted;
    }

  private:
    LineEnds& ends_;
    std::array<uint64_t, 512> list_{};
    std::size_t count_ = 0;
};

// The ends of a source line of printable ASCII from `start` to the LF at
// `line_end`.
bool note_plain_line(PendingEnds& pending, uint64_t start, uint64_t line_end) {
    for (uint64_t cut = start + full_line; cut <= line_end; cut += full_line) {
        if (!pending.add(cut)) {
            return false;
        }
    }
    return pending.add(line_end + 1);
}

constexpr uint8_t escape_byte = 27;

// The bits of `unplain`, bytes of the group at `g`, that are not ESC.
uint64_t not_escapes(const uint8_t* g, uint64_t unplain) {
    uint64_t other = unplain;
    for (uint64_t bits = unplain; bits != 0; bits &= bits - 1) {
        if (g[std::countr_zero(bits)] == escape_byte) {
            other &= ~(bits & -bits);
        }
    }
    return other;
}

// The cells of a source line of printable ASCII and ESC from `line` to its
// LF at `lf`, when each ESC begins a CSI sequence (ESC [, parameter and
// intermediate bytes, a final byte): its bytes but the sequences', which
// the escape reader takes out. -1 for any other sequence, which the rules
// then read.
int64_t escaped_line_cells(const uint8_t* line, const uint8_t* lf) {
    std::ptrdiff_t taken = 0;
    const uint8_t* q = line;
    while (const auto* p = static_cast<const uint8_t*>(std::memchr(q, escape_byte, static_cast<std::size_t>(lf - q)))) {
        if (lf - p < 2 || p[1] != '[') {
            return -1;
        }
        q = p + 2;
        while (q != lf && *q >= 0x20 && *q <= 0x3F) {
            ++q;
        }
        if (q != lf && *q >= 0x40 && *q <= 0x7E) {
            ++q;
        }
        taken += q - p;
    }
    return (lf - line) - taken;
}

// The ends of such a line: its cells cut every 132, as a plain line's
// bytes, each cut noted where the line starts (as the rules note a wrap of
// text without its escapes), the last line after its LF.
bool note_escaped_line(PendingEnds& pending, uint64_t start, uint64_t line_end, int64_t cells) {
    for (int64_t cut = full_line; cut <= cells; cut += static_cast<int64_t>(full_line)) {
        if (!pending.add(start)) {
            return false;
        }
    }
    return pending.add(line_end + 1);
}

// The bytes at `bytes`, from document offset `offset`, none of them the
// document's last.
void count_bytes(LineCount& count, const uint8_t* bytes, std::size_t size, uint64_t offset) {
    LineAssembly& a = count.assembly;
    const uint8_t* p = bytes;
    const uint8_t* const end = bytes + size;
    const auto offset_of = [&](const uint8_t* at) { return offset + static_cast<uint64_t>(at - bytes); };
    if (!count.at_source_line_start) {
        const auto* lf = static_cast<const uint8_t*>(std::memchr(p, '\n', size));
        const uint8_t* const upto = lf == nullptr ? end : lf + 1;
        assemble_piece(count, p, static_cast<std::size_t>(upto - p), offset, false);
        if (lf == nullptr || a.stopped) {
            return;
        }
        p = upto;
        count.at_source_line_start = true;
    }
    // From here on `line` is where the source line being looked at starts,
    // and `mixed` says whether a byte that is not plain lay in the groups
    // passed since, `tabbed` whether a TAB did.
    // Under -R, with nothing decoded, `other` and `mixed_other` say the
    // same of the bytes that are neither plain nor ESC: a line of plain
    // bytes and CSI sequences alone is counted from its bytes too.
    const bool escapes_counted = a.escapes != nullptr && a.decoder == nullptr;
    const uint8_t* line = p;
    bool mixed = false;
    bool mixed_other = false;
    bool tabbed = false;
    PendingEnds pending(*count.ends);
    for (const uint8_t* g = p; g < end; g += group) {
        const Masks m = end - g >= group ? group_masks(g) : tail_masks(g, end - g);
        uint64_t ends = m.line_ends;
        // The bytes not plain of this group, and the TABs, that lie in the
        // line looked at.
        const uint64_t in_line = ~uint64_t{0} << (line > g ? line - g : 0);
        uint64_t unplain = m.unplain & in_line;
        uint64_t tabs = m.tabs & in_line;
        uint64_t other = escapes_counted && unplain != 0 ? not_escapes(g, unplain) : unplain;
        while (ends != 0) {
            const int at = std::countr_zero(ends);
            const uint64_t before = (uint64_t{1} << at) - 1;
            const uint8_t* lf = g + at;
            const bool plain_line = !mixed && (unplain & before) == 0;
            const bool short_line_alone = !plain_line && !tabbed && (tabs & before) == 0 && lf - line <= short_line;
            const int64_t cells =
                !plain_line && !short_line_alone && escapes_counted && !mixed_other && (other & before) == 0
                    ? escaped_line_cells(line, lf)
                    : -1;
            if (plain_line) {
                if (!note_plain_line(pending, offset_of(line), offset_of(lf))) {
                    a.stopped = true;
                    return;
                }
            } else if (short_line_alone) {
                if (!pending.add(offset_of(lf) + 1)) {
                    a.stopped = true;
                    return;
                }
            } else if (cells >= 0) {
                if (!note_escaped_line(pending, offset_of(line), offset_of(lf), cells)) {
                    a.stopped = true;
                    return;
                }
            } else {
                // The ends found before go first.
                if (!pending.flush()) {
                    a.stopped = true;
                    return;
                }
                count.source_line_start = offset_of(line);
                assemble_piece(count, line, static_cast<std::size_t>(lf + 1 - line), offset_of(line), false);
                if (a.stopped) {
                    return;
                }
            }
            line = lf + 1;
            mixed = false;
            mixed_other = false;
            tabbed = false;
            unplain &= ~(before | uint64_t{1} << at);
            other &= ~(before | uint64_t{1} << at);
            tabs &= ~(before | uint64_t{1} << at);
            ends &= ends - 1;
            // The lines that end at the group's other LFs are shorter than
            // a group: with no TAB among them each is one display line.
            if (const int last = 63 - std::countl_zero(ends | 1); ends != 0) {
                const uint64_t up_to_last = ~uint64_t{0} >> (63 - last);
                if ((tabs & up_to_last) == 0) {
                    if (!pending.add_lines_of_lfs(offset_of(g), ends)) {
                        a.stopped = true;
                        return;
                    }
                    line = g + last + 1;
                    unplain &= ~up_to_last;
                    other &= ~up_to_last;
                    ends = 0;
                }
            }
        }
        mixed = mixed || unplain != 0;
        mixed_other = mixed_other || other != 0;
        tabbed = tabbed || tabs != 0;
    }
    if (!pending.flush()) {
        a.stopped = true;
        return;
    }
    count.source_line_start = offset_of(line);
    if (line != end) {
        assemble_piece(count, line, static_cast<std::size_t>(end - line), offset_of(line), false);
        count.at_source_line_start = false;
    } else {
        a.last_byte_ended_line = true;
    }
}

} // namespace

void start_line_count(LineCount& count) {
    count = LineCount{};
    count.assembly.take_line = take_indexed_line;
    count.ends = &document_line_ends();
    document_count = &count;
}

void count_lines(LineCount& count, const uint8_t* bytes, std::size_t size, uint64_t offset, bool holds_last) {
    if (size == 0 || count.assembly.stopped) {
        return;
    }
    const std::size_t before_last = holds_last ? size - 1 : size;
    count_bytes(count, bytes, before_last, offset);
    if (holds_last && !count.assembly.stopped) {
        assemble_piece(count, bytes + before_last, 1, offset + before_last, true);
    }
    count.counted = offset + size;
    if (!counts_cells(count.assembly)) {
        count.assembly.examined = offset + size;
    }
}

void finish_line_count(LineCount& count) {
    const int64_t lines_before = count.ends->lines;
    counting = &count;
    finish_unended_line(count.assembly);
    if (counts_cells(count.assembly) && count.ends->lines > lines_before) {
        amend_last_line_end(*count.ends, count.counted);
    }
}

void recount_lines(uint64_t from, uint64_t to, LineEnds& ends) {
    constexpr std::size_t piece_size = std::size_t{64} << 10;
    LineCount count;
    count.assembly.take_line = take_indexed_line;
    count.ends = &ends;
    count.source_line_start = from;
    count.counted = from;
    Utf8Decoder decoder;
    EscapeReader escapes;
    if (document_count != nullptr && document_count->assembly.decoder != nullptr) {
        count.assembly.decoder = &decoder;
    }
    // A source line starts with no colour, so a fresh reader of the
    // escapes takes them out from its first byte as the document's did.
    if (document_count != nullptr && document_count->assembly.escapes != nullptr) {
        const uint8_t text_attr = document_count->assembly.escapes->text_attr;
        escapes = escape_reader_for(text_attr);
        read_escapes(count.assembly, escapes, text_attr, false);
    }
    std::vector<uint8_t> piece(static_cast<std::size_t>(std::min<uint64_t>(to - from, piece_size)));
    for (uint64_t at = from; at < to && !count.assembly.stopped;) {
        const auto wanted = static_cast<std::size_t>(std::min<uint64_t>(to - at, piece.size()));
        const std::size_t got = read_document_bytes(at, piece.data(), wanted);
        if (got == 0) {
            break;
        }
        count_lines(count, piece.data(), got, at, false);
        at += got;
    }
    // What the decoder still holds completes the last line, as the
    // document's end did; a stretch that ends after an LF holds nothing.
    finish_line_count(count);
}
