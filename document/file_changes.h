// Whether the file a large document's lines are built from still holds the
// bytes they were counted in: the index tells where each line starts in
// them, and a file shortened or rewritten since would have lines built
// from the wrong places, or from past its end.
#pragma once

#include <cstdint>

#include "platform/pc/dos_files.h"

// The file on `handle` as it was when its count began (`stamp`), its lines
// counted over its first `counted` bytes.
void note_counted_file(int handle, const FileStamp& stamp, uint64_t counted);
// Whether the lines must be counted again: the file has changed since, and
// is shorter than counted, or its bytes at its start or before the end
// counted are no longer what they were, or it changed without growing (its
// bytes may then have moved anywhere). A file that grew, its first and
// last bytes counted as they were, was written on: it is taken to be as it
// was, its new bytes left unread, as when it grows while it is read.
bool counted_file_changed();
// The handle of the file watched; -1 for none.
int counted_file_handle();
// No file is watched, as at program start.
void forget_counted_file();
