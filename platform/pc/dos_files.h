// DOS file services: open, size, read and close on a handle, for the
// document and for the settings file. Both are read straight from the file
// descriptor, with no stream buffering in between.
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
// A handle on a regular file that can be read (the settings), or -1: a
// directory, a FIFO or a device does not open, and opening never waits.
int dos_open_file(const char* name);
// Up to `count` bytes of a file `dos_open_file` opened; 0 at its end and
// after a read error. A regular file's read never waits, so the presenter is
// not told that the program is busy.
int dos_read_file(int handle, uint8_t* buffer, int count);
// Either kind of handle.
void dos_close(int handle);
