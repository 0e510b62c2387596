// DOS file services: open, size, read and close on a handle, for the
// document and for the settings file. Both are read straight from the file
// descriptor, with no stream buffering in between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
// What tells whether an open file has changed: its size and the times of
// the last change of its bytes and of any change to it (INT 21h function
// 57h gives the one time DOS keeps).
struct FileStamp {
    int64_t size = -1;    // its bytes; -1 when it could not be asked
    int64_t modified = 0; // when its bytes last changed, in nanoseconds
    int64_t changed = 0;  // when its bytes or its record last changed, in nanoseconds
    bool operator==(const FileStamp&) const = default;
};
FileStamp dos_file_stamp(int handle);
// Moves the position of a file back to its start (INT 21h function 42h).
void dos_rewind(int handle);
// A second handle on the same open file, sharing its position (INT 21h
// function 45h); -1 when none can be had.
int dos_duplicate_handle(int handle);
// Up to `count` bytes; 0 at the end of the file and after a read error.
// The presenter is told first that the program is busy. With `stop`, the
// read also gives 0 when `stop()` is true once the presenter has been told,
// or, for a pipe or a device, at any time while it waits for its bytes.
int dos_read(int handle, uint8_t* buffer, int count, bool (*stop)());
// What `dos_read_arrived` gives when no byte has come yet.
constexpr int nothing_arrived = -1;
// Up to `count` bytes that are there to be read, without waiting:
// `nothing_arrived` when a pipe or a device has none yet, 0 at the end of
// the input or of the file, and after a read error.
int dos_read_arrived(int handle, uint8_t* buffer, int count);
// Whether a read of the handle would not wait: bytes have come, or the
// input has ended. False for -1.
bool dos_input_ready(int handle);
// Whether reads of the handle may wait (a pipe, a FIFO, a device).
bool dos_reads_may_wait(int handle);
// A handle on a regular file that can be read (the settings), or -1: a
// directory, a FIFO or a device does not open, and opening never waits. A
// file that is there and did not open for want of a descriptor is noted in
// `pc.unopened_files`.
int dos_open_file(const char* name);
// Up to `count` bytes of a file `dos_open_file` opened; 0 at its end and
// after a read error. A regular file's read never waits, so the presenter is
// not told that the program is busy.
int dos_read_file(int handle, uint8_t* buffer, int count);
// Up to `count` bytes from `offset` of a file, without moving its
// position; fewer only at its end or after a read error, which
// `dos_extended_error` names.
std::size_t dos_read_at(int handle, uint64_t offset, uint8_t* buffer, std::size_t count);
// The same for a reader on a thread of its own, beside the program's:
// no presenter is told, and no error is kept for `dos_extended_error`.
std::size_t dos_read_at_apart(int handle, uint64_t offset, uint8_t* buffer, std::size_t count);
// A new, empty file that no name leads to, for reading and writing, in the
// folder TMPDIR names, else /tmp; -1 when none can be made. Closing it
// gives its space back.
int dos_create_temporary_file();
// Writes `count` bytes at the end of the file; false when not all of them
// could be written (a full disc, or a file as large as the program may
// write).
bool dos_write(int handle, const uint8_t* buffer, std::size_t count);
// Any kind of handle.
void dos_close(int handle);
// INT 21h AH=59h, get extended error: why the last open of a document or
// read of a handle failed, in the system's words ("No such file or
// directory", "Is a directory", "Permission denied"); empty when it did
// not fail (a read at the end of the file, or one given up, among them).
std::string dos_extended_error();
