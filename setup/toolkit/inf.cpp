// Reading our INF format: "[Section]" lines, "; comments" and one relative file path a line.
#include "setup/toolkit/inf.h"

#include <cctype>

#include "setup/toolkit/validdir.h"

namespace setup {
namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool IsSafeRelativePath(const std::string& path) {
  // Every part, the first, the last and any between two backslashes, must be a name: so no
  // leading, trailing or doubled backslash, no drive and no "." or "..".
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('\\', start);
    if (!IsUsableName(path.substr(start, end - start))) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

bool Inf::Parse(const std::string& text, int& bad_line) {
  sections_.clear();
  std::vector<std::string>* section = nullptr;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    ++number;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::string name = Lower(Trimmed(line.substr(1, line.size() - 2)));
      if (line.back() != ']' || name.empty() || sections_.count(name) != 0) {
        bad_line = number;
        return false;
      }
      section = &sections_[name];
      continue;
    }
    if (section == nullptr || !IsSafeRelativePath(line)) {
      bad_line = number;
      return false;
    }
    section->push_back(line);
  }
  return true;
}

const std::vector<std::string>* Inf::Section(const std::string& name) const {
  const auto found = sections_.find(Lower(name));
  return found != sections_.end() ? &found->second : nullptr;
}

}  // namespace setup
