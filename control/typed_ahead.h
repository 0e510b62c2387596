// Whether the keys typed ahead will end the viewer, worked out before they
// are served: the reading of a stream or a large document stops for an Esc
// only when that Esc is the one that ends the viewer, not one a prompt or a
// notice will take.
#pragma once

#include <cstdint>
#include <deque>

// Whether `keys`, served in order by the command loop from its start (no
// prompt, no notice, no search active), come to an Esc that ends the
// viewer, whatever the document holds: a search may find its text or not,
// and the notice that it did not takes a key. `prompts_read_keys`: the
// prompts take their lines from these keys, edited as the console edits a
// typed line (there an Esc wipes the line).
bool keys_end_viewer(const std::deque<uint16_t>& keys, bool prompts_read_keys);
// The same for the keys typed now and the prompts as they now read.
bool typed_keys_end_viewer();
