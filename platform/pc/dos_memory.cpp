// The host's figures: MemAvailable of /proc/meminfo, the address-space
// limit and the program's size, and the memory cgroup's memory.max and
// memory.current (version 2) or its limit and usage (version 1).
#include "platform/pc/dos_memory.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/statvfs.h>

namespace {

// The number after `key` on a line of `path`, times `unit`; 0 when none.
uint64_t figure_after(const char* path, const std::string& key, uint64_t unit) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) {
            return std::strtoull(line.c_str() + key.size(), nullptr, 10) * unit;
        }
    }
    return 0;
}

// The whole of a one-number file; 0 for none, or for "max".
uint64_t file_number(const std::string& path) {
    std::ifstream in(path);
    std::string word;
    in >> word;
    return word.empty() || word == "max" ? 0 : std::strtoull(word.c_str(), nullptr, 10);
}

// The program's memory cgroup folder, or empty.
std::string group_folder(bool& version_two) {
    std::ifstream in("/proc/self/cgroup");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("0::", 0) == 0) {
            version_two = true;
            return "/sys/fs/cgroup" + line.substr(3);
        }
        const auto colon = line.find(':');
        const auto second = line.find(':', colon + 1);
        if (colon != std::string::npos && second != std::string::npos &&
            line.substr(colon + 1, second - colon - 1).find("memory") != std::string::npos) {
            version_two = false;
            return "/sys/fs/cgroup/memory" + line.substr(second + 1);
        }
    }
    return "";
}

} // namespace

MemoryFigures dos_memory_figures() {
    MemoryFigures figures;
    figures.available = figure_after("/proc/meminfo", "MemAvailable:", 1024);
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        figures.address_space_limit = limit.rlim_cur;
        figures.address_space_used = figure_after("/proc/self/status", "VmSize:", 1024);
    }
    bool version_two = true;
    const std::string group = group_folder(version_two);
    if (!group.empty()) {
        figures.group_limit = file_number(group + (version_two ? "/memory.max" : "/memory.limit_in_bytes"));
        // Version 1 tells no limit as a huge number.
        if (figures.group_limit >= (uint64_t{1} << 62)) {
            figures.group_limit = 0;
        }
        if (figures.group_limit != 0) {
            figures.group_used = file_number(group + (version_two ? "/memory.current" : "/memory.usage_in_bytes"));
        }
    }
    return figures;
}

DiscSpace dos_disc_space(int handle) {
    struct statvfs st {};
    if (::fstatvfs(handle, &st) != 0) {
        return {};
    }
    return {.free = static_cast<uint64_t>(st.f_bavail) * st.f_frsize,
            .total = static_cast<uint64_t>(st.f_blocks) * st.f_frsize};
}
