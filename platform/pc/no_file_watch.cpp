// The watch of a machine whose files cannot be watched, built in place of
// file_watch.cpp for the web page: its documents arrive whole, so there is
// never anything to follow, and a name leads to the file it opened.
#include "platform/pc/file_watch.h"

#include <sys/stat.h>

int dos_watch_name(const char*) { return -1; }

void dos_take_name_changes(int) {}

void dos_end_watch() {}

NameLeads dos_name_leads_to(const char*, int) { return NameLeads::same_file; }

int64_t dos_size_now(int handle) {
    struct stat st {};
    return ::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : -1;
}
