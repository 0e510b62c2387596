// DOS file services over the host's file descriptors. A name that is not a
// file that can be read (a directory, a terminal) does not open, as on DOS;
// a FIFO opens at once, whether or not a writer has come. The handle is the file
// descriptor; the only data kept is which handle, if any, is one whose
// reads may wait (a pipe, a FIFO, a device).
#include "platform/pc/dos_files.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pc/pc.h"
#include "platform/pc/presenter.h"
#include "platform/pc/registers.h"

namespace {

constexpr int wait_slice_ms = 50;

int waiting_handle = -1;

// Why the last open of a document or read failed; empty when it did not.
std::string last_error;

// The last call failed for `error`, an errno value.
void failed(int error) { last_error = std::strerror(error); }

// `fd` is no document, for the reason given: -1, and `fd` closed.
int refuse(int fd, const char* why) {
    last_error = why;
    ::close(fd);
    return -1;
}

// A pipe or a device may keep the reader waiting for a long time, for ever
// when no writer ever comes. Until bytes come, the presenter is told now and
// then that the program is busy, so that the screen keeps showing the latest
// progress and keys are taken, and the reader is asked whether to give up
// (`stop`, when given): the input then ends there as at its end. False
// then.
bool wait_for_bytes(int handle, bool (*stop)()) {
    pollfd watch{.fd = handle, .events = POLLIN, .revents = 0};
    for (;;) {
        const int ready = ::poll(&watch, 1, wait_slice_ms);
        if (ready > 0 || (ready < 0 && errno != EINTR)) {
            return true;
        }
        if (ready == 0) {
            presenter().busy();
            if (stop != nullptr && stop()) {
                return false;
            }
        }
    }
}

// The open file `fd` as the document's handle, or -1 (and `fd` closed)
// when it is none.
int adopt_document(int fd) {
    // A terminal is no document: its bytes are the user's keys, which the
    // viewer needs, and it never ends.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return refuse(fd, std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) {
        return refuse(fd, std::strerror(EISDIR));
    }
    if (::isatty(fd) != 0) {
        return refuse(fd, "Is a terminal");
    }
    last_error.clear();
    if (!S_ISREG(st.st_mode)) {
        waiting_handle = fd;
    }
    // Reads may wait for a writer from now on; only the open must not.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

} // namespace

int dos_open_document(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        failed(ENOENT);
        return -1;
    }
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        failed(errno);
        return -1;
    }
    return adopt_document(fd);
}

int dos_open_standard_input() {
    if (pc.stdin_closed) {
        failed(EBADF);
        return -1;
    }
    pc.stdin_is_console = true;
    return adopt_document(STDIN_FILENO);
}

int64_t dos_file_size(int handle) {
    struct stat st {};
    // A regular file of size 0 may still have content (files of the kernel
    // say 0 and are read to their end).
    if (::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
        return unknown_file_size;
    }
    return st.st_size;
}

FileStamp dos_file_stamp(int handle) {
    struct stat st {};
    if (::fstat(handle, &st) != 0) {
        return {};
    }
    constexpr int64_t second = 1000000000;
    return {.size = st.st_size,
            .modified = st.st_mtim.tv_sec * second + st.st_mtim.tv_nsec,
            .changed = st.st_ctim.tv_sec * second + st.st_ctim.tv_nsec};
}

void dos_rewind(int handle) { ::lseek(handle, 0, SEEK_SET); }

int dos_duplicate_handle(int handle) { return ::fcntl(handle, F_DUPFD_CLOEXEC, 0); }

int dos_read(int handle, uint8_t* buffer, int count, bool (*stop)()) {
    last_error.clear();
    presenter().busy();
    if ((stop != nullptr && stop()) || (handle == waiting_handle && !wait_for_bytes(handle, stop))) {
        return 0;
    }
    return dos_read_file(handle, buffer, count);
}

int dos_read_arrived(int handle, uint8_t* buffer, int count) {
    pollfd watch{.fd = handle, .events = POLLIN, .revents = 0};
    if (handle == waiting_handle && ::poll(&watch, 1, 0) == 0) {
        return nothing_arrived;
    }
    return dos_read_file(handle, buffer, count);
}

bool dos_input_ready(int handle) {
    pollfd watch{.fd = handle, .events = POLLIN, .revents = 0};
    return handle >= 0 && ::poll(&watch, 1, 0) > 0;
}

bool dos_reads_may_wait(int handle) { return handle >= 0 && handle == waiting_handle; }

int dos_open_file(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // The settings' reader knows a file that did not open only as none.
        const int error = errno;
        struct stat st {};
        if ((error == EMFILE || error == ENFILE) && ::stat(name, &st) == 0) {
            pc.unopened_files.push_back({name, error});
        }
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int dos_read_file(int handle, uint8_t* buffer, int count) {
    presenter().file_read_coming(handle, -1, static_cast<std::size_t>(count));
    for (;;) {
        const ssize_t n = ::read(handle, buffer, static_cast<std::size_t>(count));
        if (n >= 0) {
            last_error.clear();
            return static_cast<int>(n);
        }
        if (errno != EINTR) {
            failed(errno);
            return 0; // a read error ends the file as its end would
        }
    }
}

std::size_t dos_read_at(int handle, uint64_t offset, uint8_t* buffer, std::size_t count) {
    presenter().file_read_coming(handle, static_cast<int64_t>(offset), count);
    last_error.clear();
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(handle, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            failed(errno);
            break;
        }
    }
    return done;
}

std::size_t dos_read_at_apart(int handle, uint64_t offset, uint8_t* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(handle, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return done;
}

int dos_create_temporary_file() {
    const char* folder = std::getenv("TMPDIR");
    for (const char* place : {folder, "/tmp"}) {
        if (place == nullptr || place[0] == '\0') {
            continue;
        }
        std::string name = std::string(place) + "/pel-XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) {
            ::unlink(name.c_str());
            return fd;
        }
    }
    return -1;
}

// A write past the largest file the program may write (`ulimit -f`) fails
// as on a full disc: the signal it raises, whose default and whose handler
// while the terminal is taken would end the program, is held during the
// write, and the one a failed write raised is taken before it is let
// through.
bool dos_write(int handle, const uint8_t* buffer, std::size_t count) {
    sigset_t size_signal;
    sigemptyset(&size_signal);
    sigaddset(&size_signal, SIGXFSZ);
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &size_signal, &previous);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(handle, buffer + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            if (n < 0 && errno == EFBIG) {
                const timespec no_wait{};
                ::sigtimedwait(&size_signal, nullptr, &no_wait);
            }
            break;
        }
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return done == count;
}

void dos_close(int handle) {
    if (handle == waiting_handle) {
        waiting_handle = -1;
    }
    ::close(handle);
}

std::string dos_extended_error() { return last_error; }
