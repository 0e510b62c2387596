// DOS file services for the document: open, size, read and close on a
// handle. The document is read straight from the file descriptor, with no
// stream buffering in between.
#pragma once

#include <cstdint>

constexpr int64_t unknown_file_size = -1;

// A handle, or -1 when the name cannot be opened as a file for reading
// (missing, a directory, a terminal, no permission). Opening never blocks.
int dos_open_document(const char* name);
// Standard input as the document's handle, under the same rules, or -1.
// From then on the console's line input comes from the keyboard: the
// prompts must not take the document's bytes.
int dos_open_standard_input();
// The size in bytes, or `unknown_file_size` for a pipe or a device.
int64_t dos_file_size(int handle);
// Up to `count` bytes; 0 at the end of the file and after a read error. A
// read of a pipe or device that has to wait for its bytes also gives 0 as
// soon as the user types Esc.
int dos_read(int handle, uint8_t* buffer, int count);
void dos_close(int handle);
