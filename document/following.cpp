// The name's watch and what the name leads to decide, at each news, how
// the reading goes on; the bytes themselves come through the loader's
// steps.
#include "document/following.h"

#include <string>

#include "platform/pc/dos_files.h"
#include "platform/pc/file_watch.h"

namespace {

struct Following {
    std::string name;  // the name the document was opened by
    int handle = -1;   // the file read now
    int watch = -1;    // the name's watch; -1 while nothing is followed
    bool gone = false; // no file has the name now
};

Following following;

// The file under the name, from its start; false when it cannot be
// opened (it went again meanwhile).
bool read_name_again() {
    const int handle = dos_open_document(following.name.c_str());
    if (handle < 0) {
        return false;
    }
    following.handle = handle;
    read_again_from_start(handle);
    return true;
}

// What the name's changes mean for the reading; true when it starts again.
bool look_at_name() {
    dos_take_name_changes(following.watch);
    switch (dos_name_leads_to(following.name.c_str(), following.handle)) {
    case NameLeads::no_file: following.gone = true; return false;
    case NameLeads::other_file: following.gone = !read_name_again(); return !following.gone;
    case NameLeads::same_file: following.gone = false; break;
    }
    // A file rewritten from its start may be no shorter than the bytes
    // read: the last of them are no longer there.
    const int64_t size = dos_size_now(following.handle);
    const bool cut = size >= 0 && static_cast<uint64_t>(size) < loader.bytes_read;
    return (cut || !bytes_read_still_there()) && read_name_again();
}

} // namespace

void follow_by_name(const char* name, int handle) {
    if (dos_reads_may_wait(handle)) {
        return;
    }
    following.name = name;
    following.handle = handle;
    following.watch = dos_watch_name(name);
}

ArrivalWatch followed_watch() {
    ArrivalWatch watch = arrival_watch();
    if (loader.arriving && watch.handle < 0 && !watch.now) {
        watch.handle = following.watch;
    }
    return watch;
}

bool take_followed_news() {
    const bool again = following.watch >= 0 && dos_input_ready(following.watch) && look_at_name();
    read_arrived();
    return again;
}

bool followed_file_gone() { return following.gone; }

void reset_following() {
    dos_end_watch();
    following = Following{};
}
