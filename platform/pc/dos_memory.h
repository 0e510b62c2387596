// What the machine tells of its memory and of the room on a file's disc,
// as DOS tells the largest free block (INT 21h function 48h, BX=FFFFh) and
// a drive's free space (function 36h).
#pragma once

#include <cstdint>

// The memory figures when asked; 0 where the machine tells nothing.
struct MemoryFigures {
    uint64_t available = 0;           // memory free for new use
    uint64_t address_space_limit = 0; // the most address space the program may have
    uint64_t address_space_used = 0;  // what it has already
    uint64_t group_limit = 0;         // the most memory the program's group of processes may have
    uint64_t group_used = 0;          // what the group has already
};
MemoryFigures dos_memory_figures();

// The room on the file system of the open file `handle`, in bytes; both 0
// when it tells nothing.
struct DiscSpace {
    uint64_t free = 0;  // what the program may still write
    uint64_t total = 0; // the file system's size
};
DiscSpace dos_disc_space(int handle);
