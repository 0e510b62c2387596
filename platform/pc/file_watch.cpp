// The name's watch over inotify: one watch on the file, for its changes,
// and one on its folder for the name alone (a file made, moved in, moved
// out or removed), so that the writes to other files of a busy folder wake
// nobody. A file moved away keeps its own watch until the name's changes
// are taken: the writer of a rotated log may still write to it.
#include "platform/pc/file_watch.h"

#include <array>
#include <cerrno>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t file_events = IN_MODIFY | IN_MOVE_SELF | IN_DELETE_SELF;
constexpr uint32_t folder_events = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR;

struct NameWatch {
    int handle = -1;  // the inotify instance; -1 for none
    int file = -1;    // its watch on the file the name led to last; -1 while there is none
    std::string name; // the name watched
};

NameWatch watched;

// The folder the name lies in, "." for a name without one.
std::string folder_of(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : name.substr(0, slash);
}

// The file the name leads to now is the one watched.
void watch_file_now() {
    const int file = ::inotify_add_watch(watched.handle, watched.name.c_str(), file_events);
    if (watched.file >= 0 && file != watched.file) {
        ::inotify_rm_watch(watched.handle, watched.file);
    }
    watched.file = file;
}

} // namespace

int dos_watch_name(const char* name) {
    dos_end_watch();
    const int handle = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (handle < 0) {
        return -1;
    }
    watched.handle = handle;
    watched.name = name;
    if (::inotify_add_watch(handle, folder_of(watched.name).c_str(), folder_events) < 0) {
        dos_end_watch();
        return -1;
    }
    watch_file_now();
    return handle;
}

void dos_take_name_changes(int watch) {
    if (watch != watched.handle || watch < 0) {
        return;
    }
    std::array<char, 4096> events{};
    while (::read(watch, events.data(), events.size()) > 0 || errno == EINTR) {
    }
    watch_file_now();
}

void dos_end_watch() {
    if (watched.handle >= 0) {
        ::close(watched.handle);
    }
    watched = NameWatch{};
}

NameLeads dos_name_leads_to(const char* name, int handle) {
    struct stat now {};
    struct stat open {};
    if (::stat(name, &now) != 0) {
        return NameLeads::no_file;
    }
    if (::fstat(handle, &open) != 0 || now.st_dev != open.st_dev || now.st_ino != open.st_ino) {
        return NameLeads::other_file;
    }
    return NameLeads::same_file;
}

int64_t dos_size_now(int handle) {
    struct stat st {};
    return ::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : -1;
}
