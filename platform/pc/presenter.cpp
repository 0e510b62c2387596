// Which presenter the machine reports to. Until one is chosen, the machine
// runs headless.
#include "platform/pc/presenter.h"

#include "platform/headless/headless.h"

namespace {
Presenter* current = nullptr;
} // namespace

Presenter& presenter() {
    if (current == nullptr) {
        current = &headless();
    }
    return *current;
}

void set_presenter(Presenter& p) { current = &p; }
