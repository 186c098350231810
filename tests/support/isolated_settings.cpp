// The test's own settings store.
#include "tests/support/isolated_settings.h"

#include "platform/os/settings.h"

namespace test {

IsolatedSettings::IsolatedSettings() {
  // Test executables run side by side in one Wine prefix, so each store has a key of its own,
  // named like its scratch directory.
  const std::string& dir = dir_.path();
  os::SetSettingsKey("Qorvath", dir.substr(dir.find_last_of("/\\") + 1));
  os::SetSettingsFile(dir_.File("Nimbrel.INI"));
  os::ClearSettings();
}

IsolatedSettings::~IsolatedSettings() {
  os::ClearSettings();
  os::SetSettingsKey("Qorvath", "Nimbrel");
  os::SetSettingsFile("");
}

}  // namespace test
