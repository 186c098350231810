// The thread settings and their loading.
#include "app/THRDSET.h"

#include "framework/QRUTIL.h"
#include "platform/os/settings.h"

namespace {

// Fills three globals from one section of the settings store, each read falling back to its own
// default when the store reports failure.
constexpr const char* kThreadsSection = "Threads";
constexpr std::int32_t kDefaultPreselect = 0;
constexpr std::int32_t kDefaultExpiration = 7;

// Only a failed read gives the fallback, so a stored 0 is kept: Expiration stored as 0 stays 0,
// not 7.
std::int32_t ReadIntOr(const char* name, std::int32_t fallback) {
  std::int32_t value = 0;
  return os::ReadSettingInt(kThreadsSection, name, value) ? value : fallback;
}

std::string ReadStringOr(const char* name, const std::string& fallback) {
  std::string value;
  return os::ReadSettingString(kThreadsSection, name, value) ? value : fallback;
}

}  // namespace

std::int32_t threadPreselect = 0;
std::string threadDirectory;
// Holds 0, not the default of 7, until LoadThreadSettings has run.
std::int32_t threadExpiration = 0;

void LoadThreadSettings() {
  threadPreselect = ReadIntOr("Preselect", kDefaultPreselect);
  // The home directory is looked up on every load, even when the setting exists, because the
  // argument is evaluated before the read.
  threadDirectory = ReadStringOr("Thread Directory", GetHomeDirectory());
  threadExpiration = ReadIntOr("Expiration", kDefaultExpiration);
}
