// The tests' log of what the machine was asked to do.
#include "tests/support/machine_log.h"

void MachineLog::bios_called(uint8_t interrupt, const Regs& regs) { bios_calls.push_back({interrupt, regs}); }

void MachineLog::port_written(uint16_t port, uint8_t value) { port_writes.emplace_back(port, value); }

void MachineLog::video_stored(int words) { direct_video_stores += words; }

void MachineLog::clear() {
    bios_calls.clear();
    port_writes.clear();
    direct_video_stores = 0;
}

MachineLog& machine_log() {
    static MachineLog log;
    return log;
}
