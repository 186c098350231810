// The recent-file list: the last paths opened or saved, kept in the settings and shown on
// the File menu.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace win {

class RecentFileList {
 public:
  // `size` entries, stored in `section` as "File1", "File2", ...
  RecentFileList(const std::string& section, int size);

  const std::vector<std::string>& paths() const { return paths_; }
  // Puts `path` first; a path already listed moves up, the last one drops off.
  void Add(const std::string& path);
  void Remove(std::size_t index);
  void Load();
  void Save() const;
  // Shows the list in place of the menu item of the first recent-file command (or of the
  // entries shown before), in every popup of `menu` that has one.
  void UpdateMenu(HMENU menu) const;

 private:
  std::string section_;
  std::size_t size_;
  std::vector<std::string> paths_;
};

}  // namespace win
