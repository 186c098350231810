// UTF-16 text and the wide-character calls of Win32: the program keeps such text as
// std::u16string, whose units are Win32's wide characters.
#pragma once

#include <windows.h>

#include <string>

namespace win {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline const wchar_t* WideChars(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

inline wchar_t* WideChars(std::u16string& text) { return reinterpret_cast<wchar_t*>(text.data()); }

// A window's text as UTF-16, every script kept.
inline std::u16string WideWindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::u16string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, u'\0');
  const int copied = ::GetWindowTextW(window, WideChars(text), length + 1);
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

}  // namespace win
