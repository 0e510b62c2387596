// The keys typed ahead served in thought, as the command loop, the prompts
// and the notices will serve them. A search's outcome is not known before
// the document is, so each search splits the way into two, one where it
// finds its text and one where the notice that it did not takes the next
// key; the keys end the viewer when every way comes to an Esc in the
// command loop. The ways meet again as soon as they wait alike, so that
// there are never more than a few.
#include "control/typed_ahead.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/pc/dos_console.h"
#include "platform/pc/keystrokes.h"
#include "platform/pc/registers.h"

namespace {

// What a way of serving the keys waits for next.
enum class Waiting {
    command,     // a key of the command loop
    search_text, // the search prompt's line
    line_number, // the go-to-line prompt's number
    notice,      // any key, to close the notice that a search found nothing
};

// One way the keys may be served.
struct Way {
    Waiting waiting = Waiting::command;
    bool search_active = false;    // the found text is highlighted, and F3 looks for it
    bool prompts_read_keys = true; // the prompts take typed lines; false once the input has ended
    std::string line;              // what the prompt waiting has been typed so far
    bool operator==(const Way&) const = default;
};

// A search, once its text is known: one way where it finds the text (the
// search is active then), one where the notice that it did not waits for
// a key; a new search is no longer active then, the next of one still is.
void search(const Way& way, bool active_if_missed, std::vector<Way>& next) {
    Way found = way;
    found.waiting = Waiting::command;
    found.search_active = true;
    found.line.clear();
    Way missed = found;
    missed.waiting = Waiting::notice;
    missed.search_active = active_if_missed;
    next.push_back(found);
    next.push_back(missed);
}

bool holds_more_than_blanks(const std::string& line) {
    return std::any_of(line.begin(), line.end(), [](char c) { return c != ' ' && c != '\t'; });
}

// A key of the command loop; the Esc ends the way.
void serve_command(const Way& way, uint16_t key, std::vector<Way>& next) {
    Way after = way;
    switch (high(key)) {
    case scan_code::escape: return;
    case scan_code::f2:
        if (!way.prompts_read_keys) {
            search(way, false, next);
            return;
        }
        after.waiting = Waiting::search_text;
        break;
    case scan_code::f3:
        if (way.search_active) {
            search(way, true, next);
            return;
        }
        break;
    case scan_code::f4: after.search_active = false; break;
    case scan_code::f5:
        if (way.prompts_read_keys) {
            after.waiting = Waiting::line_number;
        }
        break;
    default: break;
    }
    next.push_back(after);
}

// A key typed at a prompt. The number is read on past lines of blanks.
void serve_prompt(const Way& way, uint16_t key, std::vector<Way>& next) {
    Way after = way;
    const LineKey effect = edit_typed_line(after.line, key);
    if (effect == LineKey::edits) {
        next.push_back(after);
        return;
    }
    after.prompts_read_keys = effect != LineKey::ends_input;
    if (way.waiting == Waiting::search_text) {
        search(after, false, next);
        return;
    }
    if (effect == LineKey::ends_input || holds_more_than_blanks(after.line)) {
        after.waiting = Waiting::command;
    }
    after.line.clear();
    next.push_back(after);
}

// The ways `way` goes on in after `key`: none when the key ends the viewer.
void serve(const Way& way, uint16_t key, std::vector<Way>& next) {
    if (way.waiting == Waiting::command) {
        serve_command(way, key, next);
    } else if (way.waiting == Waiting::notice) {
        Way after = way;
        after.waiting = Waiting::command;
        next.push_back(after);
    } else {
        serve_prompt(way, key, next);
    }
}

} // namespace

bool keys_end_viewer(const std::deque<uint16_t>& keys, bool prompts_read_keys) {
    if (std::none_of(keys.begin(), keys.end(), [](uint16_t key) { return high(key) == scan_code::escape; })) {
        return false;
    }
    Way start;
    start.prompts_read_keys = prompts_read_keys;
    std::vector<Way> ways = {start};
    std::vector<Way> next;
    for (const uint16_t key : keys) {
        next.clear();
        for (const Way& way : ways) {
            serve(way, key, next);
        }
        ways.clear();
        for (const Way& way : next) {
            if (std::find(ways.begin(), ways.end(), way) == ways.end()) {
                ways.push_back(way);
            }
        }
        if (ways.empty()) {
            return true;
        }
    }
    return false;
}

bool typed_keys_end_viewer() { return keys_end_viewer(typed_keystrokes(), prompts_read_keys()); }
