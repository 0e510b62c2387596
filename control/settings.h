// The optional settings file that chooses the six colours.
#pragma once

#include <string>

// The second place to look: the root directory. Tests and tools give
// another, so that the machine's own file does not reach them.
constexpr char default_settings_root[] = "/pelset.up";

// Whether either place holds a settings file that opens; nothing is read.
bool settings_file_found(const std::string& root_path = default_settings_root);
// Sets the six colours from the file "pelset.up" in the working folder, or
// else from `root_path`; colours a file does not give become 0, and with no
// file that opens they stay as they are.
void load_settings(const std::string& root_path = default_settings_root);
