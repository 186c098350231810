// Path helpers shared by both platforms.
#include "platform/os/dirs.h"

namespace os {

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == kPathSeparator || dir.back() == '/') return dir + name;
  return dir + kPathSeparator + name;
}

}  // namespace os
