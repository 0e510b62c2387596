// The web presenter's waits, its turns for the browser while the program
// is busy, and what it hands the page to show.
#include "platform/web/presenter.h"

#include <algorithm>
#include <emscripten.h>
#include <unistd.h>

#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/video_memory.h"

namespace {

// How often a long load shows its progress and lets the browser in.
constexpr auto busy_present_interval = std::chrono::milliseconds(50);

// The page draws the cells, each byte in the glyph of the code page of
// that number.
EM_JS(void, show_on_page,
      (const uint16_t* cells, int rows, int columns, int cursor_row, int cursor_column, int cursor_shown, int code_page,
       const char* state),
      {
          Module["pelShow"](cells, rows, columns, cursor_row, cursor_column, cursor_shown, code_page,
                            UTF8ToString(state));
      });

// Sleeps until the page wakes the program.
EM_ASYNC_JS(void, wait_for_page, (), { await new Promise(function(resolve) { Module["pelWake"] = resolve; }); });

// The page brings in the bytes of a document it hands over as the program
// reads them; other files are whole in the program's file system already.
EM_JS(int, file_bytes_in, (int handle, double offset, double count),
      { return Module["pelBytesIn"](handle, offset, count) ? 1 : 0; });
EM_ASYNC_JS(void, bring_in_file_bytes, (int handle, double offset, double count),
            { await Module["pelBringIn"](handle, offset, count); });

} // namespace

void WebPresenter::start(int columns, int rows, bool named) {
    pc_reset(3, columns, static_cast<uint8_t>(std::clamp(rows - 1, 0, 255)));
    pc.stdin_is_console = true;
    *this = WebPresenter{};
    named_ = named;
    last_present_ = Clock::now();
    set_presenter(*this);
}

void WebPresenter::wait_for_key() { wait(false); }

void WebPresenter::wait_for_line_key() { wait(true); }

void WebPresenter::wait(bool line_input) {
    if (ending_) {
        pc.type_ahead.push_back(line_input ? pc_key::ctrl_z : pc_key::escape);
        return;
    }
    waiting_for_line_ = line_input;
    present(line_input ? "waiting line" : "waiting key");
    size_offered_ = false;
    while (pc.type_ahead.empty() && !ending_ && !size_offered_) {
        wait_for_page();
    }
    waiting_for_line_ = false;
}

// The interval counts from the start of the run, so a document that loads
// within it is shown once, complete.
void WebPresenter::busy() {
    if (ending_ || Clock::now() - last_present_ < busy_present_interval) {
        return;
    }
    present("busy");
    emscripten_sleep(0);
}

void WebPresenter::file_read_coming(int handle, int64_t offset, std::size_t count) {
    const int64_t from = offset >= 0 ? offset : static_cast<int64_t>(::lseek(handle, 0, SEEK_CUR));
    if (from >= 0 && file_bytes_in(handle, static_cast<double>(from), static_cast<double>(count)) == 0) {
        bring_in_file_bytes(handle, static_cast<double>(from), static_cast<double>(count));
    }
}

// Standard input is always the console here.
int WebPresenter::read_redirected_input(uint8_t*, int) { return 0; }

// The page compares every cell with what it shows, scrolls included.
void WebPresenter::window_scrolled(int, int, int, int, int) {}

void WebPresenter::present(const char* state) {
    const auto count = static_cast<std::size_t>(screen_rows()) * static_cast<std::size_t>(screen_columns());
    cells_.resize(count);
    copy_from_video(screen_segment(), reinterpret_cast<uint8_t*>(cells_.data()), static_cast<int>(count * 2));
    show_on_page(cells_.data(), screen_rows(), screen_columns(), cursor_row(), cursor_column(), cursor_hidden() ? 0 : 1,
                 pc.code_page->number, state);
    last_present_ = Clock::now();
}

void WebPresenter::offer_size(int columns, int rows) {
    offer_screen_size({columns, rows});
    size_offered_ = true;
}

bool WebPresenter::waits_for_unnamed_line() const { return !named_ && waiting_for_line_; }

WebPresenter& web_presenter() {
    static WebPresenter instance;
    return instance;
}
