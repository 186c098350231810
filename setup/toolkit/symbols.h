// The toolkit's symbols: named text values that the installer and the dialogs share.
#pragma once

#include <map>
#include <string>

namespace setup {

class Symbols {
 public:
  // Copies as much of the value as fits (always ending the buffer) and returns the whole
  // value's length, so that a length not smaller than the buffer shows the overflow. An unknown
  // symbol is empty.
  int Get(const std::string& name, char* buffer, int buffer_size) const;
  std::string Value(const std::string& name) const;
  // Fails only on an empty name.
  bool Set(const std::string& name, const std::string& value);
  void Clear() { values_.clear(); }

 private:
  std::map<std::string, std::string> values_;
};

// Copies as much of `value` as fits into the buffer, always ending it, and returns the whole
// length: the toolkit's way of handing out texts.
int CopyText(const std::string& value, char* buffer, int buffer_size);

}  // namespace setup
