// One option of a Preferences page: a dialog control tied to one value of the settings store,
// with the value's default.
#pragma once

#include <cstdint>
#include <string>

#include "framework/QRLOG.h"
#include "platform/object.h"

class _QrOptionsEntry : public CObject, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(_QrOptionsEntry);

 public:
  // The kinds: a text, an integer, a check box (stored as an integer, 0 or 1).
  enum : int { TEXT_OPTION = 0, INTEGER_OPTION = 1, CHECK_OPTION = 2 };

  // `section` and `key` are not copied: they live as long as the program (literals).
  _QrOptionsEntry(int control_id, const char* section, const char* key, int kind);

  // The stored value, or the default when the value (or its section) is missing.
  void ReadText(const std::string& default_text);
  void ReadInteger(std::int32_t default_value);
  // Writes the value as its kind is stored; false when the store refused it (LastError()
  // says why) or the kind is none of the three.
  bool Write() const;
  // What a report names the value by: the section, a blank and the key.
  std::string StoreName() const;

  int controlId;
  const char* section;
  const char* key;
  int kind;
  std::int32_t intValue = 0;
  std::string textValue;
};
