// The program's side of the page: one run of the viewer at a time on the
// web presenter, and the keys and names the page hands in.
#include "control/web_main.h"

#include <optional>
#include <string>
#include <vector>

#include "console/display.h"
#include "control/frame.h"
#include "control/program_state.h"
#include "control/reading.h"
#include "control/startup.h"
#include "platform/pc/code_pages.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/pc.h"
#include "platform/pc/pointer_keys.h"
#include "platform/web/keys.h"
#include "platform/web/presenter.h"
#include "search/search_state.h"

namespace {

// What is typed while the page hands the viewer a file.
struct HeldKeys {
    bool holding = false;       // the page is handing a file over
    std::vector<uint16_t> keys; // typed meanwhile, in order
};
HeldKeys held;

void type(uint16_t keystroke) {
    if (held.holding) {
        held.keys.push_back(keystroke);
    } else {
        pc.type_ahead.push_back(keystroke);
    }
}

} // namespace

int pel_web_run(int columns, int rows, int code_page, int utf8, int large, int colour_escapes, int ignore_case,
                const char* name) {
    const std::string given = name == nullptr ? "" : name;
    reset_program_state();
    reading = {static_cast<int16_t>(code_page), utf8 != 0, large != 0, colour_escapes != 0};
    const CodePage* shown = find_code_page(static_cast<int16_t>(code_page));
    search_in_either_case(ignore_case != 0 && shown != nullptr ? &shown->small_letters : nullptr);
    web_presenter().start(columns, rows, !given.empty());
    // A document named "-" is a file here, not standard input.
    const std::string document = given == "-" ? "./-" : given;
    const int status = view_document(given.empty() ? nullptr : document.c_str());
    web_presenter().present("busy"); // the page tells when the run has ended
    return status;
}

int pel_web_widest_screen() { return widest_screen; }

int pel_web_tallest_screen() { return last_row_limit + 1; }

const char* pel_web_code_pages() {
    static const std::string list = [] {
        std::string lines;
        for (const CodePage& code_page : code_pages()) {
            lines += std::to_string(code_page.number) + " " + std::string(code_page.name) + "\n";
        }
        return lines;
    }();
    return list.c_str();
}

int pel_web_key(const char* key, const char* code, int character, int modifiers) {
    const std::optional<uint16_t> keystroke =
        pc_key_for_browser_key(key, code, static_cast<char32_t>(character), modifiers, *pc.code_page);
    if (!keystroke) {
        return 0;
    }
    type(*keystroke);
    return 1;
}

int pel_web_click(int row, int column) {
    const std::optional<uint16_t> keystroke = key_for_click(row, column);
    if (!keystroke) {
        return 0;
    }
    type(*keystroke);
    return 1;
}

void pel_web_wheel(int notches, int fine) { pel_web_scroll(notches * wheel_lines(fine != 0)); }

void pel_web_scroll(int lines) {
    for (const uint16_t key : scroll_keys(lines)) {
        type(key);
    }
}

// Before the name is read `file_name` is empty; after it, the document is
// opened or the run ends.
int pel_web_asks_for_name() { return web_presenter().waits_for_unnamed_line() && file_name[0] == '\0' ? 1 : 0; }

void pel_web_answer_name(const char* name) {
    pc.type_ahead.push_back(pc_key::escape); // DOS line editing: Esc takes back what was typed
    for (const char* c = name; *c != '\0'; ++c) {
        pc.type_ahead.push_back(pc_key_for_typed_byte(static_cast<uint8_t>(*c)));
    }
    pc.type_ahead.push_back(pc_key::enter);
}

void pel_web_offer_size(int columns, int rows) { web_presenter().offer_size(columns, rows); }

void pel_web_end_run() { web_presenter().end_run(); }

void pel_web_hold_keys() { held.holding = true; }

void pel_web_release_keys() {
    held.holding = false;
    pc.type_ahead.insert(pc.type_ahead.end(), held.keys.begin(), held.keys.end());
    held.keys.clear();
}

uint32_t pel_web_glyph(int byte) { return code_page_glyph(*pc.code_page, static_cast<uint8_t>(byte)); }
