// Conversions between UTF-8, the ANSI code page and UTF-16, by the system's own tables.
#include "platform/ui/unicode.h"

namespace win {
namespace {

// Turns text into UTF-16 and back in two passes over the system's tables: a first call without a
// buffer measures the result, a second fills a string of that length. ANSI text reaches UTF-8 by
// way of UTF-16. Lengths are passed explicitly, so the input needs no terminator and the result
// counts none; empty input or a failed measurement gives an empty string.
std::wstring WideFrom(UINT code_page, std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view utf8) { return WideFrom(CP_UTF8, utf8); }

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::wstring WideFromAnsi(std::string_view ansi) { return WideFrom(CP_ACP, ansi); }

std::string Utf8FromAnsi(std::string_view ansi) { return Utf8FromWide(WideFromAnsi(ansi)); }

std::string Utf8WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  // One unit more than the length, for the terminator GetWindowTextW writes: a title of five units
  // needs room for six.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  // The system may report more than the text really has, so the copied count sets the final size.
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return Utf8FromWide(text);
}

void SetUtf8WindowText(HWND window, std::string_view utf8) {
  ::SetWindowTextW(window, WideFromUtf8(utf8).c_str());
}

}  // namespace win
