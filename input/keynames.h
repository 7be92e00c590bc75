// The names of the physical keys, by key code, as the player writes them in controls.txt.
#pragma once

#include <string>

// The key's name ("Up", "W", "9", "Space"), or none for a code without a name.
const char* KeyName(int code);
// The key code that a name stands for, whatever its letter case; -1 for no key.
int KeyCodeOfName(const std::string& name);
// Whether a name read from the file is this name, whatever its letter case.
bool SameName(const std::string& read, const char* name);
