// The optional settings file that chooses the six colours.
#pragma once

#include <string>

// Where the second place to look is: the root directory. Tests point it
// elsewhere.
extern std::string settings_root_path;

// Whether either place holds a settings file that opens; nothing is read.
bool settings_file_found();
void load_settings();
