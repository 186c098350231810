// UTF-8 text, as files of the program's own keep it, in and out of the system's UTF-16 windows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace win {

// Invalid UTF-8 becomes the replacement character.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
// Text in the ANSI code page, as the program's other windows and its string table give it.
std::wstring WideFromAnsi(std::string_view ansi);
std::string Utf8FromAnsi(std::string_view ansi);

// A window's text, read and set through the system's Unicode calls.
std::string Utf8WindowText(HWND window);
void SetUtf8WindowText(HWND window, std::string_view utf8);

}  // namespace win
