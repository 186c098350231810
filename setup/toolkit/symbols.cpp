// The toolkit's symbol table.
#include "setup/toolkit/symbols.h"

#include <algorithm>
#include <cstring>

namespace setup {

// Keeps named texts in a map and hands them out whole or cut to a caller's buffer. Get goes
// through Value, so an unknown name yields an empty text and a length of 0.
int Symbols::Get(const std::string& name, char* buffer, int buffer_size) const {
  return CopyText(Value(name), buffer, buffer_size);
}

int CopyText(const std::string& value, char* buffer, int buffer_size) {
  if (buffer != nullptr && buffer_size > 0) {
    // A buffer of 4 takes "Nim" of "Nimbrel" and the closing zero, while the result is still 7.
    const std::size_t copied = std::min(value.size(), static_cast<std::size_t>(buffer_size - 1));
    std::memcpy(buffer, value.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<int>(value.size());
}

std::string Symbols::Value(const std::string& name) const {
  const auto found = values_.find(name);
  return found != values_.end() ? found->second : std::string();
}

bool Symbols::Set(const std::string& name, const std::string& value) {
  if (name.empty()) return false;
  values_[name] = value;
  return true;
}

}  // namespace setup
