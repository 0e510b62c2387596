// The watching presenter: its script and what it saw.
#include "tests/support/watching_presenter.h"

#include "platform/pc/bios_data_area.h"
#include "platform/pc/pc.h"
#include "platform/pc/presenter.h"
#include "tests/support/session.h"

// Takes the place of the headless presenter while the object lives and records cells and cursor at
// each wait, before a script step or the inherited wait can change them. Both kinds of wait go
// through watch, which notes which one it was.
WatchingPresenter::WatchingPresenter() { set_presenter(*this); }

WatchingPresenter::~WatchingPresenter() { set_presenter(headless()); }

void WatchingPresenter::wait_for_key() { watch(false); }

void WatchingPresenter::wait_for_line_key() { watch(true); }

void WatchingPresenter::watch(bool line_input) {
    glimpses.push_back({line_input, all_cells(), peek8(bda_segment, bda_cursor_position + 1),
                        peek8(bda_segment, bda_cursor_position), peek16(bda_segment, bda_cursor_shape)});
    if (script.empty()) {
        if (line_input) {
            HeadlessPresenter::wait_for_line_key();
        } else {
            HeadlessPresenter::wait_for_key();
        }
        return;
    }
    // The step is copied out first because pop_front destroys the stored one, and a running step
    // may itself change the script.
    const std::function<void()> step = script.front();
    script.pop_front();
    step();
}
