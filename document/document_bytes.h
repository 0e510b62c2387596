// Where a large document's bytes are read back from while it is viewed:
// the file itself, or, for a stream (standard input, a FIFO, a device),
// the copy kept of what was read, in an unlinked temporary file or, where
// no temporary folder can be written, in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The document is the file on `handle`, which stays open for the run.
void read_back_from_file(int handle);
// The document is a stream: what is read of it is kept from now on.
void start_keeping_bytes();
// Keeps the next `count` bytes read of the stream; false when there is no
// room left for them. The temporary file takes them while it leaves a
// tenth of its file system free; then they go to memory.
bool keep_bytes(const uint8_t* bytes, std::size_t count);
// The bytes of the stream kept in memory.
uint64_t bytes_in_memory();
// Up to `count` of the document's bytes from `offset`, into `out`: fewer
// only at the document's end or after a read error.
std::size_t read_document_bytes(uint64_t offset, uint8_t* out, std::size_t count);
// The same from another thread, while this one reads too: a read that
// comes short notes no failure, and the presenter is not told.
std::size_t read_document_bytes_aside(uint64_t offset, uint8_t* out, std::size_t count);
// Why a read of the file, or of the stream's copy in its temporary file,
// first failed, in the system's words; empty while none did.
std::string read_back_failure();
// No read failure noted, as at program start.
void forget_read_back_failure();
// Nothing kept, the file closed, as at program start.
void reset_document_bytes();
