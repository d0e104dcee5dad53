// Texts in the system's 8-bit code page (Windows-1252), as the host stores
// and passes them. Internal to the framework.
#pragma once

#include <string>
#include <string_view>

// UTF-8 to Windows-1252; a character the code page lacks becomes '?'.
// Control characters (line breaks) stay as they are.
std::string ParaAnsi(std::string_view utf8);
// Windows-1252 to UTF-8.
std::string DeAnsi(std::string_view ansi);
