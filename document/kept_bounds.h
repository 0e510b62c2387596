// How much of a stream that may never end (-L on a pipe or a device) is
// kept: its copy in a temporary file leaves a tenth of that file's file
// system free, and what is kept in memory, the index of its lines and any
// copy there, stays within a share of the machine's memory. Pure rules on
// given figures.
#pragma once

#include <cstdint>

#include "platform/pc/dos_memory.h"

// The most memory the stream's index and memory copy may take: a quarter
// of the memory available, and no more than half the address space left
// under its limit, nor half the group's memory left under its limit (the
// other half for the program's own work). 0 when the figures tell nothing.
uint64_t memory_bound(const MemoryFigures& figures);
// Whether `count` bytes more may go to a file on a file system of `total`
// bytes of which `free` are free: a tenth of it must stay free. A file
// system that tells no size (`total` 0) takes them.
bool leaves_tenth_free(uint64_t free, uint64_t total, uint64_t count);
