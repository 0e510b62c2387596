// A source line is the bytes from one LF to the next: an LF always ends a
// display line, so a source line starts a display line. One of printable
// ASCII alone (bytes 32 to 126) becomes its bytes cut every 132, plus the
// part after the last cut, empty or not: its ends follow from its length,
// and those lines are found sixty-four bytes at a time by masks, the LFs,
// the TABs and the other bytes (document/count_masks.cpp). A line of at
// most 131 bytes without a TAB is one display line whatever its bytes, and
// so, decoded, is one of at most 131 characters: a group of sixty-four
// whose lines are all such lines is counted by its LFs alone. Every other
// source line, and the pieces cut by the reads, go through
// `assemble_bytes` like the loader's.
#include "document/large_count.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

#include "document/count_masks.h"
#include "document/document_bytes.h"

namespace {

constexpr uint64_t full_line = 132;

// A source line of at most this many bytes without a TAB is one display
// line whatever its bytes are: no byte but a TAB becomes more than one
// cell, decoded or not, so it never reaches the wrap, and its LF ends it.
constexpr std::ptrdiff_t short_line = 131;

// The count whose assembly is running, for its taker; a thread counting
// ahead has its own.
thread_local LineCount* counting = nullptr;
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
    bool holds_ends() const { return count_ != 0; }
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

// The cells of a source line from `line` to its LF at `lf`, when it holds
// printable ASCII and ESC alone and each ESC begins a CSI sequence (ESC [, parameter and
// intermediate bytes, a final byte): its bytes but the sequences', which
// the escape reader takes out. -1 for any other sequence, which the rules
// then read.
int64_t escaped_line_cells(const uint8_t* line, const uint8_t* lf) {
    // Such a line is long (a short one is one display line whatever its
    // bytes are) and rare enough to be looked at twice: first for any
    // other byte, which the masks do not tell from ESC.
    if (!std::all_of(line, lf, [](uint8_t b) { return (b >= 0x20 && b <= 0x7E) || b == escape_byte; })) {
        return -1;
    }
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

// Where the source line being looked at starts, and whether the bytes
// passed since hold one that is not plain.
struct LineSoFar {
    const uint8_t* start;
    bool mixed;
};

// The groups of `block` from group `i` on, the first at `first_group`
// (document offset `base`), that are taken whole: without a TAB, each LF
// in them ends a short line, that of their first LF as well. Their lines
// go straight to the document's index, a place noted where one is due.
// The group that ends the run, or `groups`; -1 when memory has run out.
int take_short_line_groups(const MaskBlock& block, int i, int groups, const uint8_t* first_group, uint64_t base,
                           LineEnds& index, LineSoFar& line) {
    int64_t lines = index.lines;
    uint64_t last_end = index.last_end;
    int64_t before_place = index.places.back().line + place_spacing - 1 - lines;
    const uint8_t* start = line.start;
    bool mixed = line.mixed;
    for (; i < groups; ++i) {
        const GroupMasks& m = block[static_cast<std::size_t>(i)];
        const uint8_t* const g = first_group + count_group * i;
        if (m.tabs != 0) {
            break;
        }
        uint64_t unplain = m.unplain;
        if (m.line_ends != 0) {
            if (g + std::countr_zero(m.line_ends) - start > short_line || before_place < 0) {
                break;
            }
            if (m.line_count <= before_place) {
                lines += m.line_count;
                before_place -= m.line_count;
            } else {
                // The place goes after the line that the next LF due ends.
                uint64_t rest = m.line_ends;
                for (int64_t k = 0; k < before_place; ++k) {
                    rest &= rest - 1;
                }
                index.lines = lines + before_place;
                if (!note_line_end(index, base + static_cast<uint64_t>(count_group * i + std::countr_zero(rest)) + 1)) {
                    return -1;
                }
                lines = index.lines + m.line_count - before_place - 1;
                before_place = index.places.back().line + place_spacing - 1 - lines;
            }
            const int last = 63 - std::countl_zero(m.line_ends);
            start = g + last + 1;
            last_end = base + static_cast<uint64_t>(count_group * i + last + 1);
            unplain &= ~(~uint64_t{0} >> (63 - last));
            mixed = false;
        }
        mixed = mixed || unplain != 0;
    }
    index.lines = lines;
    index.last_end = last_end;
    line = {start, mixed};
    return i;
}

// The first byte of a character of two to four bytes in UTF-8, and the
// range its second byte must lie in, as the decoder takes them: 0 bytes
// for any other byte.
struct SequenceStart {
    int bytes;    // the character's
    uint8_t low;  // the lowest second byte
    uint8_t high; // the highest
};

SequenceStart sequence_start(uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (b >= 0xE0 && b <= 0xEF) {
        return {3, static_cast<uint8_t>(b == 0xE0 ? 0xA0 : 0x80), static_cast<uint8_t>(b == 0xED ? 0x9F : 0xBF)};
    }
    if (b >= 0xF0 && b <= 0xF4) {
        return {4, static_cast<uint8_t>(b == 0xF0 ? 0x90 : 0x80), static_cast<uint8_t>(b == 0xF4 ? 0x8F : 0xBF)};
    }
    return {0, 0, 0};
}

// Whether the decoder makes at most `most` cells and control bytes of the
// bytes from `p` up to `lf`: a character gives one at most, a cell or
// none (a mark composed with the letter before, one without a cell), and
// so does each byte of a sequence cut short and each byte no character
// starts with. Then a line without a TAB is one display line when `most`
// is 131, as a line of 131 bytes is: only its 132nd cell or control byte
// would reach the wrap.
bool decodes_within(const uint8_t* p, const uint8_t* lf, std::ptrdiff_t most) {
    // A character has four bytes at most.
    if (lf - p > 4 * most) {
        return false;
    }
    if (const int64_t characters = plain_utf8_characters(p, lf); characters >= 0) {
        return characters <= most;
    }
    for (std::ptrdiff_t given = 0; p != lf; ++given) {
        if (given == most) {
            return false;
        }
        const SequenceStart start = sequence_start(*p);
        bool whole = start.bytes > 0 && lf - p >= start.bytes && p[1] >= start.low && p[1] <= start.high;
        for (int k = 2; whole && k < start.bytes; ++k) {
            whole = p[k] >= 0x80 && p[k] <= 0xBF;
        }
        p += whole ? start.bytes : 1;
    }
    return true;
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
    // Under -R, with nothing decoded, a line of plain bytes and CSI
    // sequences alone is counted from its bytes too.
    const bool escapes_counted = a.escapes != nullptr && a.decoder == nullptr;
    const bool decoded_alone = a.decoder != nullptr && a.escapes == nullptr;
    // The document's index takes a group's short lines at once; a stretch
    // counted again keeps every end.
    LineEnds& index = *count.ends;
    const bool whole_groups = index.keeps_places;
    const uint8_t* line = p;
    bool mixed = false;
    bool tabbed = false;
    PendingEnds pending(index);
    MaskBlock block;
    for (const uint8_t* b = p; b < end; b += count_group * mask_block_groups) {
        const std::ptrdiff_t left = end - b;
        const int whole = static_cast<int>(std::min<std::ptrdiff_t>(left / count_group, mask_block_groups));
        build_group_masks(b, whole, block);
        int groups = whole;
        if (whole < mask_block_groups && left % count_group != 0) {
            block[static_cast<std::size_t>(groups++)] = tail_group_masks(b + count_group * whole, left % count_group);
        }
        for (int i = 0; i < groups; ++i) {
            if (whole_groups && !tabbed) {
                if (pending.holds_ends() && !pending.flush()) {
                    a.stopped = true;
                    return;
                }
                LineSoFar so_far{line, mixed};
                const int taken = take_short_line_groups(block, i, groups, b, offset_of(b), index, so_far);
                if (taken < 0) {
                    a.stopped = true;
                    return;
                }
                line = so_far.start;
                mixed = so_far.mixed;
                if (taken == groups) {
                    break;
                }
                i = taken;
            }
            const uint8_t* const g = b + count_group * i;
            const GroupMasks& m = block[static_cast<std::size_t>(i)];
            uint64_t ends = m.line_ends;
            // The bytes not plain of this group, and the TABs, that lie in the
            // line looked at.
            const uint64_t in_line = ~uint64_t{0} << (line > g ? line - g : 0);
            uint64_t unplain = m.unplain & in_line;
            uint64_t tabs = m.tabs & in_line;
            while (ends != 0) {
                const int at = std::countr_zero(ends);
                const uint64_t before = (uint64_t{1} << at) - 1;
                const uint8_t* lf = g + at;
                const bool plain_line = !mixed && (unplain & before) == 0;
                // Decoded, a line longer in bytes may be as short in cells.
                const bool short_line_alone =
                    !plain_line && !tabbed && (tabs & before) == 0 &&
                    (lf - line <= short_line || (decoded_alone && decodes_within(line, lf, short_line)));
                const int64_t cells =
                    !plain_line && !short_line_alone && escapes_counted ? escaped_line_cells(line, lf) : -1;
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
                tabbed = false;
                unplain &= ~(before | uint64_t{1} << at);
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
                        ends = 0;
                    }
                }
            }
            mixed = mixed || unplain != 0;
            tabbed = tabbed || tabs != 0;
        }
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

StretchReading document_stretch_reading() {
    StretchReading reading;
    if (document_count != nullptr) {
        reading.decoded = document_count->assembly.decoder != nullptr;
        reading.escapes = document_count->assembly.escapes != nullptr;
        reading.text_attr = reading.escapes ? document_count->assembly.escapes->text_attr : 0;
    }
    return reading;
}

void start_stretch_count(StretchCount& stretch, uint64_t from, LineEnds& ends, const StretchReading& reading) {
    LineCount& count = stretch.count;
    count = LineCount{};
    count.assembly.take_line = take_indexed_line;
    count.ends = &ends;
    count.source_line_start = from;
    count.counted = from;
    stretch.decoder = Utf8Decoder{};
    if (reading.decoded) {
        count.assembly.decoder = &stretch.decoder;
    }
    // A source line starts with no colour, so a fresh reader of the
    // escapes takes them out from its first byte as the document's did.
    if (reading.escapes) {
        stretch.escapes = escape_reader_for(reading.text_attr);
        read_escapes(count.assembly, stretch.escapes, reading.text_attr, false);
    }
}

void recount_lines(uint64_t from, uint64_t to, LineEnds& ends) {
    constexpr std::size_t piece_size = std::size_t{64} << 10;
    StretchCount stretch;
    start_stretch_count(stretch, from, ends, document_stretch_reading());
    LineCount& count = stretch.count;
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
