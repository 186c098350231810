// The recent-file list: its entries, their settings and their place on the File menu.
#include "platform/ui/recentfiles.h"

#include <algorithm>

#include "platform/os/settings.h"
#include "platform/ui/document.h"

namespace win {

namespace {

// Keeps a list of paths, newest first, that Load and Save exchange with numbered settings and
// UpdateMenu writes into a menu. Add, Remove and Load change paths_ alone, so stored settings and
// a visible menu follow only when Save and UpdateMenu are called.
const char kPlaceholder[] = "Recent File";

// Case is ignored, so "C:\A.TXT" and "c:\a.txt" are one entry.
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && ::lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

// Menu texts show "&" as it is.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}

}  // namespace

RecentFileList::RecentFileList(const std::string& section, int size)
    : section_(section), size_(static_cast<std::size_t>(size)) {}

void RecentFileList::Add(const std::string& path) {
  auto same = std::find_if(paths_.begin(), paths_.end(),
                           [&](const std::string& listed) { return SameText(listed, path); });
  if (same != paths_.end()) paths_.erase(same);
  paths_.insert(paths_.begin(), path);
  if (paths_.size() > size_) paths_.resize(size_);
}

void RecentFileList::Remove(std::size_t index) {
  if (index < paths_.size()) paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(index));
}

void RecentFileList::Load() {
  paths_.clear();
  // Gaps close up: with File1 and File3 set and File2 empty, the list has two entries.
  for (std::size_t i = 0; i < size_; ++i) {
    std::string path;
    if (os::ReadSettingString(section_, "File" + std::to_string(i + 1), path) && !path.empty())
      paths_.push_back(path);
  }
}

void RecentFileList::Save() const {
  // Names past the end of the list are written as empty strings, which Load skips; otherwise
  // removed entries would come back.
  for (std::size_t i = 0; i < size_; ++i) {
    const std::string name = "File" + std::to_string(i + 1);
    os::WriteSettingString(section_, name, i < paths_.size() ? paths_[i] : std::string());
  }
}

void RecentFileList::UpdateMenu(HMENU popup) const {
  if (popup == nullptr) return;
  int position = -1;
  // Going from the bottom up, a deletion does not shift the items still to be visited. With
  // entries at 5, 6 and 7, position ends as 5, the place for the new ones.
  for (int i = ::GetMenuItemCount(popup) - 1; i >= 0; --i) {
    const UINT id = ::GetMenuItemID(popup, i);
    if (id < kIdFileMruFirst || id > kIdFileMruLast) continue;
    ::DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
    position = i;
  }
  if (position < 0) return;
  // The grayed item carries the first recent-file id, so the next update finds the place again.
  if (paths_.empty()) {
    ::InsertMenuA(popup, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | MF_GRAYED,
                  kIdFileMruFirst, kPlaceholder);
    return;
  }
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    // The first entry "a&b.txt" becomes "&1 a&&b.txt": the digit is the access key and the path's
    // own "&" stays visible.
    const std::string text = "&" + std::to_string(i + 1) + " " + Escaped(paths_[i]);
    ::InsertMenuA(popup, static_cast<UINT>(position) + static_cast<UINT>(i),
                  MF_BYPOSITION | MF_STRING, kIdFileMruFirst + static_cast<UINT>(i), text.c_str());
  }
}

}  // namespace win
