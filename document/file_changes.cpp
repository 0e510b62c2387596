// The file's stamp tells at little cost whether it changed at all; its
// first and last bytes counted, kept at the count, tell a file that was
// written on from one rewritten.
#include "document/file_changes.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr uint64_t edge_bytes = 4096; // the bytes kept at either end of those counted

struct CountedFile {
    int handle = -1;            // the file; -1 when none is watched
    FileStamp stamp;            // as it was last seen
    uint64_t counted = 0;       // the bytes its lines were counted in
    std::vector<uint8_t> first; // its first bytes counted, up to `edge_bytes`
    std::vector<uint8_t> last;  // its last bytes counted, up to `edge_bytes`
};

CountedFile watched;

std::vector<uint8_t> bytes_at(int handle, uint64_t offset, uint64_t count) {
    std::vector<uint8_t> bytes(static_cast<std::size_t>(count));
    bytes.resize(dos_read_at(handle, offset, bytes.data(), bytes.size()));
    return bytes;
}

} // namespace

void note_counted_file(int handle, const FileStamp& stamp, uint64_t counted) {
    const uint64_t edge = std::min(counted, edge_bytes);
    watched = {.handle = handle,
               .stamp = stamp,
               .counted = counted,
               .first = bytes_at(handle, 0, edge),
               .last = bytes_at(handle, counted - edge, edge)};
}

bool counted_file_changed() {
    if (watched.handle < 0) {
        return false;
    }
    const FileStamp now = dos_file_stamp(watched.handle);
    if (now == watched.stamp || now.size < 0) {
        return false;
    }
    const auto at_edges_as_counted = [] {
        const uint64_t edge = watched.first.size();
        return bytes_at(watched.handle, 0, edge) == watched.first &&
               bytes_at(watched.handle, watched.counted - edge, edge) == watched.last;
    };
    if (static_cast<uint64_t>(now.size) > watched.counted && at_edges_as_counted()) {
        watched.stamp = now;
        return false;
    }
    return true;
}

int counted_file_handle() { return watched.handle; }

void forget_counted_file() { watched = CountedFile{}; }
