// Option entries: reading their values from the settings store and writing them back.
#include "framework/QROPTENT.h"

#include "platform/os/settings.h"

// Moves one option's value between the settings store and the entry's fields: text passes through
// textValue, integers and check boxes both through intValue. The read methods do not look at kind,
// but Write picks its field by it, so an entry must be read with the method that fits its kind.
WIN_DEFINE_CLASS(_QrOptionsEntry, CObject)

_QrOptionsEntry::_QrOptionsEntry(int control_id, const char* section, const char* key, int kind)
    : QrTrackedObject(WIN_RUNTIME_CLASS(_QrOptionsEntry)),
      controlId(control_id),
      section(section),
      key(key),
      kind(kind) {}

void _QrOptionsEntry::ReadText(const std::string& default_text) {
  if (!os::ReadSettingString(section, key, textValue)) textValue = default_text;
}

void _QrOptionsEntry::ReadInteger(std::int32_t default_value) {
  if (!os::ReadSettingInt(section, key, intValue)) intValue = default_value;
}

bool _QrOptionsEntry::Write() const {
  switch (kind) {
    case TEXT_OPTION: return os::WriteSettingString(section, key, textValue);
    case INTEGER_OPTION:
    case CHECK_OPTION: return os::WriteSettingInt(section, key, intValue);
    // No store call is made for an unknown kind, so LastError() says nothing about this failure.
    default: return false;
  }
}

std::string _QrOptionsEntry::StoreName() const { return std::string(section) + " " + key; }
