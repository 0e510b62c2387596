// Which presenter the machine reports to: the one the program's entry, a
// test or a tool chose before the machine first runs.
#include "platform/pc/presenter.h"

#include <cstdio>
#include <cstdlib>

namespace {
Presenter* current = nullptr;
} // namespace

// A machine run without a presenter is a fault of whoever runs it, which
// no run can go on from: it is named, and the program stops.
Presenter& presenter() {
    if (current == nullptr) {
        std::fputs("pel: the machine was run before a presenter was chosen (set_presenter)\n", stderr);
        std::abort();
    }
    return *current;
}

void set_presenter(Presenter& p) { current = &p; }
