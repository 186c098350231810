// Our INF format (setup/README.md): sections of file names, read from the setup disk.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace setup {

class Inf {
 public:
  // Reads INF text. On a line that is not a section header, a comment or a file name safely
  // inside the destination, fails with that line's number (from 1) in `bad_line`.
  bool Parse(const std::string& text, int& bad_line);
  // The files a section lists, as relative paths; null when the section is not there.
  // Section names are matched without regard to case.
  const std::vector<std::string>* Section(const std::string& name) const;
  bool empty() const { return sections_.empty(); }
  void Clear() { sections_.clear(); }

 private:
  std::map<std::string, std::vector<std::string>> sections_;
};

// A relative path of names Windows accepts, none of them "." or "..": a file that stays
// inside the directory it is copied into.
bool IsSafeRelativePath(const std::string& path);

}  // namespace setup
