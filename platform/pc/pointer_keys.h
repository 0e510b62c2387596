// What the mouse and touch are on the PC, which has neither: the keys they
// stand for, so that the program gets keystrokes as it always has. A click
// becomes the key whose name it lands on, read from the screen itself, as
// the user reads it (the machine knows nothing of what drew it); the wheel
// and a swipe become Up and Down. Every presenter with a pointer types
// these rules into the type-ahead buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The lines one notch of the wheel scrolls: three, or one with Shift.
constexpr int wheel_lines(bool fine) { return fine ? 1 : 3; }

// The key that a click on the cell at (row, column) stands for, or nothing:
// - on the bottom row (the legend) and inside a box drawn over the page
//   (the help panel), the key whose name the word under the pointer is
//   ("Esc", "PgDn", "F10", "Up"...), and on the text of a "Key: what"
//   item, that key;
// - on the title row's field "Lines ... to ... of ...", F5.
// A box is a frame of vertical lines on the cell's row in an attribute of
// its own, with nothing but its own background between them: the document's
// words, tables included, stand for nothing.
std::optional<uint16_t> key_for_click(int row, int column);

// The keys of a scroll by `lines` lines: Down once a line when positive
// (the view moves on into the document), Up when negative.
std::vector<uint16_t> scroll_keys(int lines);
