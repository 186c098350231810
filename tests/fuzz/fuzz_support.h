// What the file-reader fuzz targets share: the input as a text file in memory, a scratch
// thread directory that the thread index loads from once, a fixed time zone, and a trap on any
// message box (none is expected, so a report or assertion is a finding).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/THRDDB.h"
#include "app/THRDSET.h"
#include "platform/msgbox.h"
#include "platform/os/dirs.h"
#include "platform/os/file.h"
#include "tests/fuzz/fuzz_input.h"

namespace fuzz {

inline int TrapOnBox(void*, const std::string& text, unsigned, unsigned) {
  std::fprintf(stderr, "unexpected message box: %s\n", text.c_str());
  __builtin_trap();
}

// Also fixes the time zone: the C library then converts dates without looking at the
// system's zone file at every call.
inline void TrapBoxes() {
  static const bool installed = [] {
    win::SetMessageBoxRoutine(TrapOnBox, nullptr);
    ::setenv("TZ", "UTC0", 1);
    return true;
  }();
  (void)installed;
}

inline std::string& DirectoryToRemove() {
  static std::string directory;
  return directory;
}

// Removes what the index writes at the end, so that no run leaves its directory behind.
inline void RemoveThreadDirectory() {
  const std::string& dir = DirectoryToRemove();
  for (const char* name : {"Index.TDB", "Index.TDB.tmp"}) os::RemoveFile(os::JoinPath(dir, name));
  os::RemoveDir(dir);
}

// Makes an empty directory of this process's own the thread directory, once.
inline const std::string& ThreadDirectory() {
  static const std::string directory = [] {
    TrapBoxes();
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

// Leaves the thread index as a thread directory that cannot be used leaves it: every database
// is inert, so the summary's newsgroups touch no disk and add nothing to the index.
inline void KeepThreadIndexInert() {
  QrThreadDatabaseIndex& index = QrThreadDatabaseIndex::Instance();
  index.attempted = true;
  index.attemptedDirectory = threadDirectory;
  index.loaded = false;
}

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
