// A hook for watching the machine from outside: whoever installs a watcher
// is told of each video BIOS call, each port write and each word stored
// into video memory other than by the video BIOS. The machine keeps no
// record of them itself, and with no watcher installed nobody is told.
#pragma once

#include <cstdint>

#include "platform/pc/registers.h"

class MachineWatcher {
  public:
    virtual ~MachineWatcher() = default;
    // A call of interrupt `interrupt`, the registers as the caller passed them.
    virtual void bios_called(uint8_t interrupt, const Regs& regs) = 0;
    // An OUT of `value` to I/O port `port`.
    virtual void port_written(uint16_t port, uint8_t value) = 0;
    // `words` words stored straight into video memory (the direct text
    // path, DOS echoing a typed line), whether or not they landed on the
    // screen.
    virtual void video_stored(int words) = 0;
};

// From now on `watcher` is told, until another is installed; nullptr: nobody.
void watch_machine(MachineWatcher* watcher);
// The machine's services report here; the watcher, if any, is told.
void report_bios_call(uint8_t interrupt, const Regs& regs);
void report_port_write(uint16_t port, uint8_t value);
void report_video_stores(int words);
