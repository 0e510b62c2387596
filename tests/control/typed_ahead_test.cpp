// Whether the keys typed ahead end the viewer: an Esc of the command loop
// does, on every way the searches may go; an Esc a prompt wipes its line
// with, or one the not-found notice takes, does not.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "control/typed_ahead.h"
#include "platform/pc/keystrokes.h"

namespace {

// The keystrokes of the text typed, as a US keyboard gives them: the
// digits and letters need only their character here.
std::vector<uint16_t> typed(const std::string& text) {
    std::vector<uint16_t> keys;
    for (const char c : text) {
        keys.push_back(keystroke(0, static_cast<uint8_t>(c)));
    }
    return keys;
}

struct TypedAheadCase {
    const char* name;
    std::vector<std::vector<uint16_t>> keys; // the keys, in pieces
    bool prompts_read_keys;                  // the prompts take typed lines
    bool ends;                               // the keys end the viewer
};

using namespace pc_key;

class TypedAhead : public testing::TestWithParam<TypedAheadCase> {};

TEST_P(TypedAhead, EndsTheViewerOnlyByTheCommandLoopsEsc) {
    const TypedAheadCase& c = GetParam();
    std::deque<uint16_t> keys;
    for (const auto& piece : c.keys) {
        keys.insert(keys.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(keys_end_viewer(keys, c.prompts_read_keys), c.ends);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedAhead,
    testing::Values(
        TypedAheadCase{"none", {}, true, false}, TypedAheadCase{"esc", {{escape}}, true, true},
        TypedAheadCase{"moves_then_esc", {{page_down, down, end, f1, f10, f4, f3, escape}}, true, true},
        TypedAheadCase{"no_esc", {{page_down, f5}, typed("50"), {enter}}, true, false},
        // The go-to-line prompt's Esc wipes what was typed; the number
        // typed after it is read, and the prompt is closed only by Enter.
        TypedAheadCase{"esc_at_line_prompt", {{f5}, typed("5"), {escape}}, true, false},
        TypedAheadCase{
            "esc_at_line_prompt_then_number", {{f5}, typed("5"), {escape}, typed("50"), {enter}}, true, false},
        TypedAheadCase{"esc_after_line_prompt", {{f5}, typed("5"), {escape}, typed("50"), {enter, escape}}, true, true},
        // A line of blanks alone does not end the number's prompt.
        TypedAheadCase{"blank_line_then_esc", {{f5}, typed(" \t"), {enter, escape}}, true, false},
        TypedAheadCase{"blank_line_then_number", {{f5}, typed(" "), {enter}, typed("x"), {enter, escape}}, true, true},
        TypedAheadCase{"backspace_leaves_blanks", {{f5}, typed(" 5"), {backspace, enter, escape}}, true, false},
        TypedAheadCase{"ctrl_z_ends_input", {{f5, ctrl_z, escape}}, true, true},
        TypedAheadCase{"prompts_after_ctrl_z", {{f5, ctrl_d, f5, escape}}, true, true},
        // The search may find nothing: its notice takes the next key.
        TypedAheadCase{"esc_after_search", {{f2}, typed("line"), {enter, escape}}, true, false},
        TypedAheadCase{"esc_after_search_twice", {{f2}, typed("line"), {enter, escape, escape}}, true, true},
        TypedAheadCase{"esc_at_search_prompt", {{f2}, typed("line"), {escape, enter}}, true, false},
        TypedAheadCase{"next_without_search", {{f3, escape}}, true, true},
        TypedAheadCase{"next_after_search", {{f2}, typed("a"), {enter, down, f3, escape}}, true, false},
        TypedAheadCase{"next_after_search_twice", {{f2}, typed("a"), {enter, down, f3, escape, escape}}, true, true},
        TypedAheadCase{"next_after_search_off", {{f2}, typed("a"), {enter, down, f4, f3, escape}}, true, true},
        // Where the prompts read standard input, no key goes to them.
        TypedAheadCase{"redirected_line_prompt", {{f5}, typed("5"), {escape}}, false, true},
        TypedAheadCase{"redirected_search", {{f2, escape}}, false, false},
        TypedAheadCase{"redirected_search_twice", {{f2, escape, escape}}, false, true}),
    [](const testing::TestParamInfo<TypedAheadCase>& param) { return std::string(param.param.name); });

} // namespace
