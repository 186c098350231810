// Checking a destination directory's name before anything is copied there.
#include "setup/toolkit/validdir.h"

#include <cctype>
#include <cstring>

namespace setup {
namespace {

// Long enough for a deep help page's path under the directory.
const std::size_t kLongestDirectory = 180;

bool IsDeviceName(std::string part) {
  const std::size_t dot = part.find('.');
  if (dot != std::string::npos) part.erase(dot);
  for (char& c : part) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const char* const kDevices[] = {
      "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
      "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
  for (const char* device : kDevices)
    if (part == device) return true;
  return false;
}

}  // namespace

bool IsUsableName(const std::string& part) {
  if (part.empty() || part == "." || part == "..") return false;
  if (part.back() == '.' || part.back() == ' ') return false;
  for (char c : part) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || std::strchr("<>:\"/|?*", c) != nullptr) return false;
  }
  return !IsDeviceName(part);
}

bool IsUsableDirectory(const std::string& directory) {
  if (directory.size() < 3 || directory.size() > kLongestDirectory) return false;
  if (!std::isalpha(static_cast<unsigned char>(directory[0])) || directory[1] != ':' ||
      directory[2] != '\\')
    return false;
  std::string rest = directory.substr(3);
  if (!rest.empty() && rest.back() == '\\') rest.pop_back();
  // A drive's root is no program's directory, and a shortcut into it would get a working
  // directory relative to the drive ("C:").
  if (rest.empty()) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = rest.find('\\', start);
    if (!IsUsableName(rest.substr(start, end - start))) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace setup
