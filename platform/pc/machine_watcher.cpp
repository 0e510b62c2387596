// The one watcher of the machine, if anyone installed one.
#include "platform/pc/machine_watcher.h"

namespace {

MachineWatcher* watcher = nullptr; // told of what the machine does; nullptr: nobody watches

} // namespace

void watch_machine(MachineWatcher* chosen) { watcher = chosen; }

void report_bios_call(uint8_t interrupt, const Regs& regs) {
    if (watcher != nullptr) {
        watcher->bios_called(interrupt, regs);
    }
}

void report_port_write(uint16_t port, uint8_t value) {
    if (watcher != nullptr) {
        watcher->port_written(port, value);
    }
}

void report_video_stores(int words) {
    if (watcher != nullptr) {
        watcher->video_stored(words);
    }
}
