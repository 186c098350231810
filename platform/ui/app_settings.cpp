// The application's profile functions over the settings store, and its wait cursor.
#include <cstdint>

#include "platform/os/settings.h"
#include "platform/ui/app.h"

namespace win {

// app_name_ is read at the time of this call, so it must be set before.
void App::SetRegistryKey(const std::string& company) { os::SetSettingsKey(company, app_name_); }

std::string App::GetProfileString(const std::string& section, const std::string& entry,
                                  const std::string& default_value) {
  std::string value;
  // The default is returned only when the read reports failure; a stored value that happens to be
  // empty is still returned.
  return os::ReadSettingString(section, entry, value) ? value : default_value;
}

int App::GetProfileInt(const std::string& section, const std::string& entry, int default_value) {
  std::int32_t value = 0;
  return os::ReadSettingInt(section, entry, value) ? value : default_value;
}

bool App::WriteProfileString(const std::string& section, const std::string& entry,
                             const std::string& value) {
  return os::WriteSettingString(section, entry, value);
}

bool App::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
  return os::WriteSettingInt(section, entry, value);
}

void App::BeginWaitCursor() {
  // Only the outermost call changes the cursor and keeps the old one. Two nested pairs count 1, 2,
  // 1, 0, and the last EndWaitCursor restores it.
  if (wait_cursor_count_++ == 0)
    cursor_before_wait_ = ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
}

void App::EndWaitCursor() {
  // An unmatched call is ignored; a negative count would keep the next BeginWaitCursor from seeing
  // 0.
  if (wait_cursor_count_ == 0) return;
  if (--wait_cursor_count_ == 0) ::SetCursor(cursor_before_wait_);
}

bool App::SetSpecialCursor() {
  // Help mode wins over a wait in progress. With neither, false tells the caller that no cursor
  // was set.
  LPCSTR cursor = help_mode_               ? reinterpret_cast<LPCSTR>(IDC_HELP)
                  : wait_cursor_count_ > 0 ? reinterpret_cast<LPCSTR>(IDC_WAIT)
                                           : nullptr;
  if (cursor == nullptr) return false;
  ::SetCursor(::LoadCursorA(nullptr, cursor));
  return true;
}

}  // namespace win
