// Watching a document by its name while it grows: a handle that becomes
// readable once the file has changed, or once a file has come, gone or
// been replaced under the name; and what the name leads to now.
#pragma once

#include <cstdint>

// A watch on the file `name` leads to and on the name in its folder; -1
// when none can be made. One watch at a time.
int dos_watch_name(const char* name);
// The changes noted so far are taken, so that the watch becomes readable
// again at the next; from now on it watches the file the name leads to
// now.
void dos_take_name_changes(int watch);
// The watch ended, as at program start.
void dos_end_watch();

// What the name leads to, against the open file on `handle`.
enum class NameLeads {
    same_file,  // the file open on the handle
    other_file, // another file, one put there under the name since
    no_file,    // nothing: the file was removed or renamed
};
NameLeads dos_name_leads_to(const char* name, int handle);
// The size the open file on `handle` has now; -1 when it has none.
int64_t dos_size_now(int handle);
