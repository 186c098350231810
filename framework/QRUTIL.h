// The home directory, a scoped change of the current directory, the comparison of paths, and
// pair replacement in text.
#pragma once

#include <string>

#include "framework/QRLOG.h"

// The user's home directory, ending with a separator: HOMEDRIVE and HOMEPATH, or the current
// directory when HOMEPATH is not set. Worked out on the first call; later calls return the same.
const std::string& GetHomeDirectory();
// What GetHomeDirectory works out, computed afresh from the environment.
std::string ComputeHomeDirectory();
// Creates the (still empty) cache, so that objects made after it can use it until their end.
void TouchHomeDirectoryCache();

// Makes a directory current for the guard's lifetime and restores the previous one after.
class QrDirectoryGuard : public virtual QrTrackedObject {
 public:
  enum State { InPlace = 0, TempFallback = 1, NoCurrentDirectory = 2 };

  explicit QrDirectoryGuard(const std::string& directory);
  QrDirectoryGuard(const QrDirectoryGuard&) = delete;
  QrDirectoryGuard& operator=(const QrDirectoryGuard&) = delete;
  ~QrDirectoryGuard() override;

  std::string savedDirectory;
  bool mustRestore = false;
  State state = InPlace;
};

// Whether two paths are the same text as the system compares file names: letter case aside on
// Win32, exactly on POSIX.
bool QrSamePathText(const std::string& a, const std::string& b);

// Overwrites every occurrence of the two characters `from` in `text` with the two of `to`.
void ReplaceCharPair(std::string& text, const char* from, const char* to);
