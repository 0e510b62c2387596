// Which presenter the machine reports to: the one the program's entry, a
// test or a tool chose before the machine first runs.
#include "platform/pc/presenter.h"

namespace {
Presenter* current = nullptr;
} // namespace

Presenter& presenter() { return *current; }

void set_presenter(Presenter& p) { current = &p; }
