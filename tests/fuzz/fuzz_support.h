// What the file-reader fuzz targets share: a scratch thread directory, input written to a file,
// and a trap on any message box (none is expected, so a report or assertion is a finding).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/THRDDB.h"
#include "app/THRDSET.h"
#include "platform/msgbox.h"
#include "platform/os/dirs.h"

namespace fuzz {

inline int TrapOnBox(void*, const std::string& text, unsigned, unsigned) {
  std::fprintf(stderr, "unexpected message box: %s\n", text.c_str());
  __builtin_trap();
}

inline std::string& DirectoryToRemove() {
  static std::string directory;
  return directory;
}

// Removes what the targets write, so that no run leaves its directory behind.
inline void RemoveThreadDirectory() {
  const std::string& dir = DirectoryToRemove();
  for (const char* name : {"input", "output", "Index.TDB", "Index.TDB.tmp", "00000001.TDB",
                           "00000001.TDB.tmp", "00000002.TDB", "00000002.TDB.tmp"})
    os::RemoveFile(os::JoinPath(dir, name));
  os::RemoveDir(dir);
}

// Makes a thread directory of this process's own the thread directory, once.
inline const std::string& ThreadDirectory() {
  static const std::string directory = [] {
    win::SetMessageBoxRoutine(TrapOnBox, nullptr);
    std::string temp;
    os::GetTempDir(temp);
    const std::string dir = os::JoinPath(temp, "nimbrel-fuzz-" + std::to_string(::getpid()));
    os::CreateDir(dir);
    DirectoryToRemove() = dir;
    std::atexit(RemoveThreadDirectory);
    threadDirectory = dir;
    threadExpiration = 7;
    return dir;
  }();
  return directory;
}

inline void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) __builtin_trap();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) __builtin_trap();
  std::fclose(file);
}

#define FUZZ_CHECK(condition)           \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (0)

}  // namespace fuzz
