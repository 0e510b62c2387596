// The scan of a large document's bytes for the places where a search text
// may show: where the text lies in the bytes, and where a byte may show
// otherwise than as itself, whose line must be built to tell.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "document/text_match.h"

// What a scan looks for besides the text.
enum class Looking {
    bytes, // a byte outside printable ASCII
    cells, // among decoded cells, a control byte or 127: a cell from 80h up shows as itself
    utf8,  // among UTF-8 bytes, a control byte, 127, or a character that may spell (`spelling_characters`)
};

// The scan's text and what it looks for besides.
struct Scan {
    const TextMatch& match;
    std::size_t length;         // the text's bytes
    Looking looking;            // what else
    const uint8_t* spells;      // with `Looking::utf8`, the bits of `spelling_characters`
    std::size_t reach() const { // the bytes after a place the scan reads
        return looking == Looking::utf8 ? std::max<std::size_t>(length - 1, 2) : length - 1;
    }
};

// The first place from `p` on, before `limit`, where the text of the scan
// starts or a byte stands out; `limit` when there is none. The bytes go
// on to `data_end`, which a place's reach must not pass.
const uint8_t* first_candidate(const uint8_t* p, const uint8_t* limit, const uint8_t* data_end, const Scan& scan);
// The bits of the characters that may spell the text of `match` in the
// decoder's code page, or nullptr when the text is found by decoding. A
// line whose bytes hold neither the text, nor a control byte, nor such a
// character shows each of its ASCII bytes as itself and each other
// character as a cell the text does not hold: it cannot show the text.
const uint8_t* spelling_characters(const TextMatch& match);
