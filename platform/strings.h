// Texts of the program's string table, by number.
#pragma once

#include <string>

namespace win {

// The string with this id, or an empty text when there is none. Like a string resource read
// into a 256-character buffer, a text is cut at 255 characters.
std::string LoadStringResource(unsigned id);

}  // namespace win
