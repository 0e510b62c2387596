// The copy of a stream goes to a temporary file first, since it may be far
// larger than memory and the page cache keeps the pages read most; the
// memory copy, in blocks that are never moved, serves where no temporary
// file can be made or written.
#include "document/document_bytes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "document/kept_bounds.h"
#include "platform/pc/dos_files.h"
#include "platform/pc/dos_memory.h"

namespace {

constexpr std::size_t memory_block = std::size_t{1} << 20;

struct DocumentBytes {
    int handle = -1;                                // the file read back from; -1 for the memory copy
    std::vector<std::unique_ptr<uint8_t[]>> blocks; // the memory copy
    uint64_t kept = 0;                              // the bytes of a stream kept so far
    uint64_t in_memory = 0;                         // those of them in the memory copy
};

DocumentBytes bytes;

// Why the document's bytes first failed to be read back, kept for the way
// out however often the reading starts again; empty while none failed.
std::string read_back_error;

bool keep_in_memory(const uint8_t* from, std::size_t count) {
    while (count > 0) {
        const auto used = static_cast<std::size_t>(bytes.in_memory % memory_block);
        if (used == 0) {
            uint8_t* block = new (std::nothrow) uint8_t[memory_block];
            if (block == nullptr) {
                return false;
            }
            bytes.blocks.emplace_back(block);
        }
        const std::size_t n = std::min(count, memory_block - used);
        std::memcpy(bytes.blocks.back().get() + used, from, n);
        bytes.in_memory += n;
        from += n;
        count -= n;
    }
    return true;
}

std::size_t read_from_memory(uint64_t offset, uint8_t* out, std::size_t count) {
    std::size_t done = 0;
    while (done < count && offset < bytes.in_memory) {
        const auto at = static_cast<std::size_t>(offset % memory_block);
        const auto n =
            static_cast<std::size_t>(std::min<uint64_t>({count - done, memory_block - at, bytes.in_memory - offset}));
        std::memcpy(out + done, bytes.blocks[static_cast<std::size_t>(offset / memory_block)].get() + at, n);
        done += n;
        offset += n;
    }
    return done;
}

} // namespace

void read_back_from_file(int handle) { bytes.handle = handle; }

void start_keeping_bytes() { bytes.handle = dos_create_temporary_file(); }

bool keep_bytes(const uint8_t* from, std::size_t count) {
    const auto room_on_disc = [count] {
        const DiscSpace space = dos_disc_space(bytes.handle);
        return leaves_tenth_free(space.free, space.total, count);
    };
    if (bytes.handle >= 0 && (!room_on_disc() || !dos_write(bytes.handle, from, count))) {
        // A full disc, or one that would be but for a tenth: what the file
        // kept before goes to memory, and the rest follows it there.
        const int file = bytes.handle;
        bytes.handle = -1;
        std::vector<uint8_t> moved(memory_block);
        bool room = true;
        for (uint64_t at = 0; room && at < bytes.kept;) {
            const std::size_t n = dos_read_at(
                file, at, moved.data(), static_cast<std::size_t>(std::min<uint64_t>(moved.size(), bytes.kept - at)));
            room = n > 0 && keep_in_memory(moved.data(), n);
            at += n;
        }
        dos_close(file);
        if (!room) {
            return false;
        }
    }
    if (bytes.handle < 0 && !keep_in_memory(from, count)) {
        return false;
    }
    bytes.kept += count;
    return true;
}

uint64_t bytes_in_memory() { return bytes.in_memory; }

std::size_t read_document_bytes(uint64_t offset, uint8_t* out, std::size_t count) {
    if (bytes.handle < 0) {
        return read_from_memory(offset, out, count);
    }
    const std::size_t got = dos_read_at(bytes.handle, offset, out, count);
    if (got < count && read_back_error.empty()) {
        read_back_error = dos_extended_error();
    }
    return got;
}

std::size_t read_document_bytes_aside(uint64_t offset, uint8_t* out, std::size_t count) {
    return bytes.handle < 0 ? read_from_memory(offset, out, count)
                            : dos_read_at_apart(bytes.handle, offset, out, count);
}

std::string read_back_failure() { return read_back_error; }

void forget_read_back_failure() { read_back_error.clear(); }

void reset_document_bytes() {
    if (bytes.handle >= 0) {
        dos_close(bytes.handle);
    }
    bytes = DocumentBytes{};
}
