// A settings store of the test's own: a private registry key on Win32, a scratch INI elsewhere,
// empty at the start and removed at the end.
#pragma once

#include "tests/support/scratch_dir.h"

namespace test {

class IsolatedSettings {
 public:
  IsolatedSettings();
  IsolatedSettings(const IsolatedSettings&) = delete;
  IsolatedSettings& operator=(const IsolatedSettings&) = delete;
  ~IsolatedSettings();

 private:
  ScratchDir dir_;
};

}  // namespace test
