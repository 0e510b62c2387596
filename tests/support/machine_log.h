// What the tests see the machine do, watched from outside through the
// machine's watcher hook: the BIOS calls, the port writes and the direct
// stores into video memory since the log was last emptied.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/pc/machine_watcher.h"
#include "platform/pc/registers.h"

// One service call as the machine saw it.
struct BiosCall {
    uint8_t interrupt;
    Regs regs; // as the caller passed them
};

class MachineLog : public MachineWatcher {
  public:
    void bios_called(uint8_t interrupt, const Regs& regs) override;
    void port_written(uint16_t port, uint8_t value) override;
    void video_stored(int words) override;

    // Everything forgotten, as at the start of a session.
    void clear();

    std::vector<BiosCall> bios_calls;                      // every video BIOS call, in order
    std::vector<std::pair<uint16_t, uint8_t>> port_writes; // every port written, and the value
    // Words stored into video memory other than by the video BIOS, counted
    // whether or not they landed on the screen: on a CGA this stays 0.
    int direct_video_stores = 0;
};

// The one log, which `fresh_session` empties and installs as the watcher.
MachineLog& machine_log();
