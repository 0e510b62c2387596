// The optional settings file that chooses the six colours.
#pragma once

#include <string>

// Where the second place to look is: the root directory. Tests point it
// elsewhere.
extern std::string settings_root_path;

// Whether either place holds a settings file that opens; nothing is read.
bool settings_file_found();
// Sets the six colours from the file "pelset.up" in the working folder, or
// else from `settings_root_path`; colours a file does not give become 0, and
// with no file that opens they stay as they are.
void load_settings();
