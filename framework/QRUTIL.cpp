// Directory and string utilities.
#include "framework/QRUTIL.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "framework/ASSERT.h"
#include "platform/os/dirs.h"
#include "platform/os/env.h"
#include "resources/messages.h"

namespace {

// Finds the home directory, switches the current directory for a guard's lifetime, and compares or
// rewrites path text. The home directory is worked out from the environment once and kept in a
// function-local static. That static is created on first use, and TouchHomeDirectoryCache brings
// this forward: objects constructed after it are destroyed before it.
std::string& HomeDirectoryCache() {
  static std::string cache;
  return cache;
}

}  // namespace

void TouchHomeDirectoryCache() { HomeDirectoryCache(); }

std::string ComputeHomeDirectory() {
  std::string drive;
  std::string path;
  // The drive matters only if HOMEPATH is set too; when it is missing, the current directory is
  // used instead.
  const bool has_drive = os::GetEnv("HOMEDRIVE", drive);
  if (!os::GetEnv("HOMEPATH", path)) {
    std::string current;
    os::GetCurrentDir(current);
    // A root directory already ends with the separator and gets no second one.
    if (current.empty() || current.back() != os::kPathSeparator) current += os::kPathSeparator;
    return current;
  }
  // The separator is added even when HOMEPATH ends with one; the system accepts the double.
  return (has_drive ? drive + path : path) + os::kPathSeparator;
}

const std::string& GetHomeDirectory() {
  std::string& cache = HomeDirectoryCache();
  // Empty can stand for "not yet computed" because ComputeHomeDirectory ends its result with a
  // separator, even at the shortest.
  if (cache.empty()) cache = ComputeHomeDirectory();
  return cache;
}

QrDirectoryGuard::QrDirectoryGuard(const std::string& directory)
    : QrTrackedObject(&CObject::classCObject) {
  // Without a directory to return to, no switch is tried, and mustRestore stays false so that the
  // destructor does nothing.
  if (!os::GetCurrentDir(savedDirectory) || savedDirectory.size() > os::kMaxPath) {
    savedDirectory.clear();
    QrReportError(os::LastError(), MSG_NO_CURRENT_DIRECTORY);
    state = NoCurrentDirectory;
    return;
  }
  if (directory == savedDirectory) return;
  if (os::SetCurrentDir(directory)) {
    mustRestore = true;
    return;
  }
  std::string temp_dir;
  // The temporary directory stands in when the requested one cannot be entered; state tells the
  // caller about it, as no report is made here.
  if (os::GetTempDir(temp_dir) && os::SetCurrentDir(temp_dir)) {
    mustRestore = true;
    state = TempFallback;
    return;
  }
  QrReportError(os::LastError(), MSG_CANNOT_SET_DIRECTORY, directory);
}

QrDirectoryGuard::~QrDirectoryGuard() {
  if (mustRestore && !os::SetCurrentDir(savedDirectory))
    QrReportError(os::LastError(), MSG_CANNOT_SET_DIRECTORY, savedDirectory);
}

bool QrSamePathText(const std::string& a, const std::string& b) {
  if (os::kPathSeparator == '/') return a == b;
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast is needed because tolower is undefined for negative values, which a plain
           // char above 127 can have.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

void ReplaceCharPair(std::string& text, const char* from, const char* to) {
  if (std::strlen(from) != 2 || std::strlen(to) != 2) return;
  for (std::size_t at = text.find(from, 0, 2); at != std::string::npos;
       at = text.find(from, at, 2)) {
    text[at] = to[0];
    text[at + 1] = to[1];
  }
}
