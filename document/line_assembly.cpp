// The per-byte rules of loading and the completion of lines. A line that
// needs a rule (a TAB, a dropped byte, a CR before the wrap position that
// is not part of CR LF, a chunk boundary) is assembled in the assembly's
// `line` with its length in `line_pos`.
//
// Most lines of ordinary text need none: shown bytes up to an LF, a CR LF
// or the wrap. Such a line goes from the chunk straight to the taker.
// Runs of shown bytes and runs of dropped bytes are found sixty-four bytes
// at a time (sixteen near the end of a chunk); every other byte goes
// through the rules one by one, and all ways give the same lines.
#include "document/line_assembly.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int wrap_position = 131;
// The longest line that no rule but the wrap has shaped: 131 shown bytes
// and the shown byte that fills the line.
constexpr int full_line = wrap_position + 1;
constexpr uint8_t tab = 9;
constexpr uint8_t line_end = 10;
constexpr uint8_t carriage_return = 13;
constexpr uint8_t tab_marker = 255;
constexpr uint8_t escape_byte = 27;
constexpr std::ptrdiff_t block_size = 16;
// Four blocks, tested together where runs are long.
constexpr int group_size = 4 * static_cast<int>(block_size);

bool shown(uint8_t b) { return b >= 32 && b != 127; }
bool dropped(uint8_t b) { return !shown(b) && b != tab && b != line_end; }

#if defined(__SSE2__)

__m128i block_at(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Every byte 0xFF where the byte at `p` or one of the fifteen after it is
// a control byte or 127. XOR with 3Fh takes those 33 bytes onto 32 to 64,
// and adding 96 onto -128 to -96, so that a single signed comparison tells
// them from the rest.
__m128i unshown_in(const uint8_t* p) {
    const __m128i moved = _mm_add_epi8(_mm_xor_si128(block_at(p), _mm_set1_epi8(0x3F)), _mm_set1_epi8(96));
    return _mm_cmpgt_epi8(_mm_set1_epi8(-95), moved);
}

uint64_t mask_bits(__m128i mask) { return static_cast<uint32_t>(_mm_movemask_epi8(mask)); }

// The control bytes and 127 among the sixteen bytes at `p`, one bit a byte.
uint64_t unshown_bits(const uint8_t* p) { return mask_bits(unshown_in(p)); }

// The masks of four blocks in a row, one bit a byte.
uint64_t group_bits(__m128i first, __m128i second, __m128i third, __m128i fourth) {
    return mask_bits(first) | mask_bits(second) << block_size | mask_bits(third) << (2 * block_size) |
           mask_bits(fourth) << (3 * block_size);
}

// The same for the sixty-four bytes at `p`, which are most often all shown.
uint64_t unshown_bits_64(const uint8_t* p) {
    const __m128i first = unshown_in(p);
    const __m128i second = unshown_in(p + block_size);
    const __m128i third = unshown_in(p + 2 * block_size);
    const __m128i fourth = unshown_in(p + 3 * block_size);
    if (mask_bits(_mm_or_si128(_mm_or_si128(first, second), _mm_or_si128(third, fourth))) == 0) {
        return 0;
    }
    return group_bits(first, second, third, fourth);
}

// Every byte 0xFF where the byte at `p` or one of the fifteen after it is
// dropped: a control byte but TAB and LF, or 127.
__m128i dropped_in(const uint8_t* p) {
    const __m128i block = block_at(p);
    const __m128i tab_or_end =
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(tab)), _mm_cmpeq_epi8(block, _mm_set1_epi8(line_end)));
    return _mm_andnot_si128(tab_or_end, unshown_in(p));
}

// The bytes that are not dropped among the sixty-four at `p`: shown ones,
// TAB and LF.
uint64_t kept_bits_64(const uint8_t* p) {
    const __m128i first = dropped_in(p);
    const __m128i second = dropped_in(p + block_size);
    const __m128i third = dropped_in(p + 2 * block_size);
    const __m128i fourth = dropped_in(p + 3 * block_size);
    if (mask_bits(_mm_and_si128(_mm_and_si128(first, second), _mm_and_si128(third, fourth))) == 0xFFFF) {
        return 0;
    }
    return ~group_bits(first, second, third, fourth);
}

#else

uint64_t unshown_bits(const uint8_t* p) {
    uint64_t bits = 0;
    for (int i = 0; i < block_size; ++i) {
        bits |= static_cast<uint64_t>(!shown(p[i])) << i;
    }
    return bits;
}

uint64_t unshown_bits_64(const uint8_t* p) {
    uint64_t bits = 0;
    for (int i = 0; i < group_size; ++i) {
        bits |= static_cast<uint64_t>(!shown(p[i])) << i;
    }
    return bits;
}

uint64_t kept_bits_64(const uint8_t* p) {
    uint64_t bits = 0;
    for (int i = 0; i < group_size; ++i) {
        bits |= static_cast<uint64_t>(!dropped(p[i])) << i;
    }
    return bits;
}

#endif

// How many bytes from `p` on are shown, counting no further than `limit`
// nor than `end`. Four blocks go to a test, since a line is long enough for
// several; near `end` one does.
int shown_run(const uint8_t* p, const uint8_t* end, int limit) {
    const std::ptrdiff_t available = end - p;
    const int most = static_cast<int>(std::min<std::ptrdiff_t>(limit, available));
    int i = 0;
    for (; i < most && available - i >= group_size; i += group_size) {
        const uint64_t bits = unshown_bits_64(p + i);
        if (bits != 0) {
            return std::min(i + std::countr_zero(bits), most);
        }
    }
    for (; i < most && available - i >= block_size; i += block_size) {
        const uint64_t bits = unshown_bits(p + i);
        if (bits != 0) {
            return std::min(i + std::countr_zero(bits), most);
        }
    }
    while (i < most && shown(p[i])) {
        ++i;
    }
    return std::min(i, most);
}

// The same for a line that starts at `p` with at least 192 bytes up to
// `end`: no test of the distance to `end` is needed, and the three tests
// that can reach the wrap are made one after the other.
int shown_run_at_line_start(const uint8_t* p) {
    uint64_t bits = unshown_bits_64(p);
    if (bits != 0) {
        return std::countr_zero(bits);
    }
    bits = unshown_bits_64(p + group_size);
    if (bits != 0) {
        return group_size + std::countr_zero(bits);
    }
    bits = unshown_bits_64(p + std::ptrdiff_t{2} * group_size);
    return std::min(2 * group_size + std::countr_zero(bits), full_line);
}

// The first byte from `p` on that is not dropped, or `end`. Long runs go
// four blocks to a test.
const uint8_t* skip_dropped(const uint8_t* p, const uint8_t* end) {
    while (end - p >= group_size) {
        const uint64_t kept = kept_bits_64(p);
        if (kept != 0) {
            return p + std::countr_zero(kept);
        }
        p += group_size;
    }
    while (p != end && dropped(*p)) {
        ++p;
    }
    return p;
}

// The cells of the line from `settled` up to `length` came in `attribute`.
// While all cells so far share one attribute, none is written down.
void settle_colours(LineAssembly& a, int length) {
    const int from = a.settled;
    if (length <= from) {
        return;
    }
    if (!a.mixed) {
        if (from == 0) {
            a.uniform = a.attribute;
        } else if (a.uniform != a.attribute) {
            std::memset(a.colours.data(), a.uniform, static_cast<std::size_t>(from));
            a.mixed = true;
        }
    }
    if (a.mixed) {
        std::memset(a.colours.data() + from, a.attribute, static_cast<std::size_t>(length - from));
    }
    a.settled = static_cast<int16_t>(length);
}

// The colours of the line of `length` cells that goes to the taker now;
// the next line starts with none settled.
void give_colours(LineAssembly& a, int length) {
    settle_colours(a, length);
    const bool plain = !a.mixed && (length == 0 || a.uniform == a.text_attr);
    if (!plain && !a.mixed) {
        std::memset(a.colours.data(), a.uniform, static_cast<std::size_t>(length));
    }
    a.line_colours = plain ? nullptr : a.colours.data();
    a.settled = 0;
    a.mixed = false;
}

// The line assembled in `line` is complete, and ends before `end`.
bool complete_line(LineAssembly& a, int length, uint64_t end) {
    a.line[static_cast<std::size_t>(length)] = '\0';
    if (a.colours_kept) {
        give_colours(a, length);
    }
    a.stopped = !a.take_line(a, a.line.data(), length, end);
    return !a.stopped;
}

// The rules for one byte on a line of `length` characters; true when the
// byte completes the line.
bool take_byte(LineAssembly& a, uint8_t b, int& length) {
    char* const line = a.line.data();
    if (b == tab) {
        line[length++] = static_cast<char>(tab_marker);
        for (int i = 1; i < tab_fill; ++i) {
            line[length++] = ' ';
        }
        b = 31;
    }
    if (length >= wrap_position) {
        if (b > 31) {
            line[length++] = static_cast<char>(b);
        }
        return true;
    }
    if (shown(b)) {
        line[length++] = static_cast<char>(b);
    }
    return b == line_end;
}

// A line starts at `p`. When it ends within the bytes by the wrap, an LF or
// a CR LF, with only shown bytes before, it is taken from the bytes and `p`
// moves past it: true. Otherwise its shown bytes go into `line` and `p`
// stops at the byte that needs a rule, or at `end`.
bool take_plain_line(LineAssembly& a, const uint8_t*& p, const uint8_t* end, int& length, uint64_t end_offset) {
    const int run =
        end - p >= std::ptrdiff_t{3} * group_size ? shown_run_at_line_start(p) : shown_run(p, end, full_line);
    const std::ptrdiff_t after = end - p - run;
    int ending = -1;
    if (run == full_line) {
        ending = 0;
    } else if (after >= 1 && p[run] == line_end) {
        ending = 1;
    } else if (run < wrap_position && after >= 2 && p[run] == carriage_return && p[run + 1] == line_end) {
        ending = 2;
    }
    if (ending < 0) {
        std::memcpy(a.line.data(), p, static_cast<std::size_t>(run));
        length = run;
        p += run;
        return false;
    }
    const auto* text = reinterpret_cast<const char*>(p);
    p += run + ending;
    if (a.colours_kept) {
        give_colours(a, run);
    }
    a.stopped = !a.take_line(a, text, run, end_offset - static_cast<uint64_t>(end - p));
    return true;
}

// Examines `count` bytes, none of them the document's last, that end at
// document offset `end_offset`.
void take_bytes(LineAssembly& a, const uint8_t* bytes, std::size_t count, uint64_t end_offset) {
    const uint8_t* p = bytes;
    const uint8_t* const end = bytes + count;
    const uint8_t* ended_after = nullptr;
    const auto offset_of = [&](const uint8_t* at) { return end_offset - static_cast<uint64_t>(end - at); };
    int length = a.line_pos;
    while (p != end) {
        if (length == 0) {
            if (take_plain_line(a, p, end, length, end_offset)) {
                ended_after = p;
                if (a.stopped) {
                    a.line_pos = 0;
                    return;
                }
                continue;
            }
        } else if (length < wrap_position) {
            const int run = shown_run(p, end, wrap_position - length);
            std::memcpy(a.line.data() + length, p, static_cast<std::size_t>(run));
            length += run;
            p += run;
        }
        if (p == end) {
            break;
        }
        // A full line takes no more runs: its next byte ends it, even a
        // byte that would otherwise be dropped.
        if (length < wrap_position && dropped(*p)) {
            p = skip_dropped(p, end);
            continue;
        }
        if (take_byte(a, *p++, length)) {
            ended_after = p;
            const bool going_on = complete_line(a, length, offset_of(p));
            length = 0;
            if (!going_on) {
                a.line_pos = 0;
                return;
            }
        }
    }
    a.line_pos = static_cast<int16_t>(length);
    if (a.colours_kept) {
        settle_colours(a, length);
    }
    if (count > 0) {
        a.last_byte_ended_line = ended_after == end;
    }
}

// Bytes that are not the document's own (decoded cells, or the text
// between escapes), counted from where the ones before them ended.
void take_cells(LineAssembly& a, const uint8_t* cells, std::size_t n) {
    if (!a.stopped) {
        take_bytes(a, cells, n, a.examined + n);
        a.examined += n;
    }
}

constexpr uint8_t bright_bit = 0x08;
constexpr uint8_t cyan = 3;
constexpr uint8_t light_cyan = 11;
constexpr uint8_t yellow = 14;

// The attribute of a cell in `attribute` that overstriking made `mark`.
uint8_t overstruck_attribute(uint8_t attribute, Overstrike mark) {
    if (mark == Overstrike::bold) {
        return attribute | bright_bit;
    }
    if (mark == Overstrike::underline) {
        const bool cyan_already = (attribute & 0x07) == cyan;
        return static_cast<uint8_t>((attribute & 0xF0) | (cyan_already ? yellow : light_cyan));
    }
    return attribute;
}

CellSink cell_sink_of(LineAssembly& a) {
    return [&a](const uint8_t* cells, std::size_t n) {
        if (a.colours_kept) {
            a.attribute = overstruck_attribute(a.chosen_attribute, a.decoder->mark_of_given);
        }
        take_cells(a, cells, n);
    };
}

// Text between escapes, in `attribute`, decoded first when the bytes are
// UTF-8. The cells the decoder holds back came before the change of
// colour, and go first in the colour they came in.
void take_text_run(LineAssembly& a, const TextRun& run) {
    if (a.decoder == nullptr) {
        a.attribute = a.chosen_attribute = run.attribute;
        take_cells(a, run.text, run.length);
        return;
    }
    const CellSink sink = cell_sink_of(a);
    if (run.attribute != a.chosen_attribute) {
        give_held_cells(*a.decoder, sink);
        a.chosen_attribute = run.attribute;
    }
    decode_utf8(*a.decoder, run.text, run.length, sink);
}

// The control bytes and 127 among the sixty-four bytes at `p`, one bit a
// byte, where fewer than sixty-four are left before `end` the places after
// it marked too.
uint64_t unshown_bits_before(const uint8_t* p, const uint8_t* end) {
    if (end - p >= group_size) {
        return unshown_bits_64(p);
    }
    std::array<uint8_t, group_size> padded{};
    std::memcpy(padded.data(), p, static_cast<std::size_t>(end - p));
    return unshown_bits_64(padded.data());
}

// The room a line built from the text between escapes has: past its 132
// cells and NUL, room for a copy or fill that goes sixteen bytes at a time.
constexpr std::size_t escaped_room = 192;

// Copies `count` bytes from `from` to `to`, which has room past them for
// a block; a block at a time where a block past them is readable before
// `end` too.
void copy_run(char* to, const uint8_t* from, int count, const uint8_t* end) {
#if defined(__SSE2__)
    if (end - from >= count + 2 * block_size) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block_at(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + block_size), block_at(from + block_size));
        for (int i = 2 * static_cast<int>(block_size); i < count; i += static_cast<int>(block_size)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), block_at(from + i));
        }
        return;
    }
#endif
    std::memcpy(to, from, static_cast<std::size_t>(count));
    static_cast<void>(end);
}

// Fills `count` attributes at `to`, which has room past them for a block,
// with `attribute`.
void fill_attributes(uint8_t* to, uint8_t attribute, int count) {
#if defined(__SSE2__)
    const __m128i all = _mm_set1_epi8(static_cast<char>(attribute));
    for (int i = 0; i < count; i += static_cast<int>(block_size)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), all);
    }
#else
    std::memset(to, attribute, static_cast<std::size_t>(count));
#endif
}

// A CSI sequence from `p`, just after its ESC: the shortest SGRs here, the
// rest through the grammar.
SequenceRead read_sequence(ChosenColours met, uint8_t text_attr, const uint8_t* p, const uint8_t* end) {
    const SequenceRead short_one = read_short_graphic(met, text_attr, p, end);
    return short_one.after != nullptr ? short_one : read_control_sequence(met, text_attr, p, end);
}

// -R, decoding nothing: a source line that starts at `p`, or at the ESC
// just before it, with nothing of it assembled and the escapes read in the
// text's colours. When its LF lies before `end`, its escapes are CSI
// sequences alone and its text stops short of the wrap, the text between
// the sequences is copied into the line a run at a time and the LF
// completes it, as the rules would have assembled it: where reading goes
// on. Otherwise nullptr, and nothing has changed.
//
// The line, its colours and the colours chosen are kept in this frame
// until the line is complete, so that they stay in registers and the
// copies' stores cannot change them.
const uint8_t* take_escaped_line(LineAssembly& a, const uint8_t* p, const uint8_t* end) {
    const uint8_t text_attr = a.escapes->text_attr;
    ChosenColours chosen{};
    uint8_t attribute = text_attr;
    std::ptrdiff_t sequence_bytes = 0;
    const uint8_t* q = p;
    if (a.escapes->state == EscapeState::escape) {
        const SequenceRead read = read_sequence(chosen, text_attr, p, end);
        if (read.after == nullptr) {
            return nullptr;
        }
        sequence_bytes = read.after - p;
        q = read.after;
        chosen = read.colours;
        attribute = read.attribute;
    }
    // Filled as far as the line goes; the rest is never read.
    std::array<char, escaped_room> text;
    std::array<uint8_t, escaped_room> colours;
    int cells = 0;
    uint8_t first = attribute; // the attribute of the first cells
    bool mixed = false;        // a later cell's differs, and `colours` holds them all
    const bool kept = a.colours_kept;
    const auto colour = [&](int count) {
        if (!kept) {
            return;
        }
        if (cells == 0) {
            first = attribute;
        } else if (!mixed && attribute != first) {
            fill_attributes(colours.data(), first, cells);
            mixed = true;
        }
        if (mixed) {
            fill_attributes(colours.data() + cells, attribute, count);
        }
    };
    const uint8_t* group = q;
    uint64_t bits = unshown_bits_before(group, end);
    for (;;) {
        while (q - group >= group_size) {
            group += group_size;
            bits = unshown_bits_before(group, end);
        }
        uint64_t ahead = bits & ~uint64_t{0} << (q - group);
        while (ahead == 0 && end - group > group_size) {
            group += group_size;
            ahead = bits = unshown_bits_before(group, end);
        }
        const uint8_t* const s = ahead == 0 ? end : group + std::countr_zero(ahead);
        if (s >= end || cells + (s - q) > wrap_position) {
            return nullptr;
        }
        const auto run = static_cast<int>(s - q);
        copy_run(text.data() + cells, q, run, end);
        if (run > 0) {
            colour(run);
        }
        cells += run;
        if (*s == line_end) {
            q = s + 1;
            break;
        }
        if (*s == escape_byte) {
            const SequenceRead read = read_sequence(chosen, text_attr, s + 1, end);
            if (read.after == nullptr) {
                return nullptr;
            }
            sequence_bytes += read.after - s;
            q = read.after;
            chosen = read.colours;
            attribute = read.attribute;
            continue;
        }
        // A TAB, or a byte that vanishes, short of the wrap.
        if (*s == tab) {
            if (cells + tab_fill >= wrap_position) {
                return nullptr;
            }
            text[static_cast<std::size_t>(cells)] = static_cast<char>(tab_marker);
            std::memset(text.data() + cells + 1, ' ', tab_fill - 1);
            colour(tab_fill);
            cells += tab_fill;
        } else if (cells >= wrap_position) {
            return nullptr;
        }
        q = s + 1;
    }
    text[static_cast<std::size_t>(cells)] = '\0';
    if (kept) {
        const bool plain = !mixed && (cells == 0 || first == text_attr);
        if (!plain && !mixed) {
            fill_attributes(colours.data(), first, cells);
        }
        a.line_colours = plain ? nullptr : colours.data();
    }
    a.attribute = a.chosen_attribute = attribute;
    read_line_end(*a.escapes);
    a.examined += static_cast<uint64_t>(q - p - sequence_bytes);
    a.last_byte_ended_line = true;
    a.stopped = !a.take_line(a, text.data(), cells, a.examined);
    // The colours given lived in this frame.
    a.line_colours = nullptr;
    return q;
}

// The bytes read through the escapes: whole lines taken at once where they
// can be, the rest a run of text at a time. A line whose whole reading
// failed is read a run at a time up to its end, so that no bytes are read
// more than twice.
void assemble_escaped_bytes(LineAssembly& a, const uint8_t* p, const uint8_t* end) {
    EscapeReader& escapes = *a.escapes;
    bool whole_lines = a.decoder == nullptr && a.last_byte_ended_line;
    while (p != end && !a.stopped) {
        if (whole_lines && a.line_pos == 0 && at_line_start(escapes)) {
            if (const uint8_t* after = take_escaped_line(a, p, end); after != nullptr) {
                p = after;
                continue;
            }
            whole_lines = false;
        }
        TextRun run;
        p = read_text_run(escapes, p, end, run);
        if (run.length > 0) {
            take_text_run(a, run);
            whole_lines = a.decoder == nullptr && a.last_byte_ended_line;
        }
    }
}

} // namespace

void read_escapes(LineAssembly& assembly, EscapeReader& escapes, uint8_t text_attr, bool keep_colours) {
    assembly.escapes = &escapes;
    assembly.colours_kept = assembly.colours_kept || keep_colours;
    assembly.text_attr = text_attr;
    assembly.chosen_attribute = assembly.attribute = text_attr;
}

void keep_overstrike_colours(LineAssembly& assembly, uint8_t text_attr) {
    assembly.colours_kept = true;
    assembly.text_attr = text_attr;
    assembly.chosen_attribute = assembly.attribute = text_attr;
}

void assemble_bytes(LineAssembly& assembly, const uint8_t* bytes, std::size_t count, uint64_t offset, bool holds_last) {
    if (assembly.stopped || count == 0) {
        return;
    }
    if (assembly.escapes != nullptr) {
        assemble_escaped_bytes(assembly, bytes, bytes + count);
        if (holds_last) {
            finish_unended_line(assembly);
        }
        return;
    }
    if (assembly.decoder != nullptr) {
        decode_utf8(*assembly.decoder, bytes, count, cell_sink_of(assembly));
        if (holds_last) {
            finish_unended_line(assembly);
        }
        return;
    }
    const std::size_t before_last = holds_last ? count - 1 : count;
    take_bytes(assembly, bytes, before_last, offset + before_last);
    assembly.examined = offset + before_last;
    if (holds_last && !assembly.stopped) {
        int length = assembly.line_pos;
        take_byte(assembly, bytes[before_last], length);
        assembly.line_pos = 0;
        assembly.examined = offset + count;
        assembly.last_byte_ended_line = true;
        complete_line(assembly, length, offset + count);
    }
}

void finish_unended_line(LineAssembly& assembly) {
    if (assembly.decoder != nullptr) {
        finish_utf8(*assembly.decoder, cell_sink_of(assembly));
    }
    if (assembly.examined > 0 && !assembly.last_byte_ended_line && !assembly.stopped) {
        const int length = assembly.line_pos;
        assembly.line_pos = 0;
        assembly.last_byte_ended_line = true;
        complete_line(assembly, length, assembly.examined);
    }
}
