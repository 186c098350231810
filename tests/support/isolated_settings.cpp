// The test's own settings store.
#include "tests/support/isolated_settings.h"

#include "platform/os/settings.h"

namespace test {

IsolatedSettings::IsolatedSettings() {
  os::SetSettingsKey("Qorvath", "NimbrelTests");
  os::SetSettingsFile(dir_.File("Nimbrel.INI"));
  os::ClearSettings();
}

IsolatedSettings::~IsolatedSettings() {
  os::ClearSettings();
  os::SetSettingsKey("Qorvath", "Nimbrel");
  os::SetSettingsFile("");
}

}  // namespace test
