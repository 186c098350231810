// Fuzzes template substitution: any template, any values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/ASSERT.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  const std::string message_template = input.substr(0, cut);
  const std::string value = cut == std::string::npos ? "" : input.substr(cut + 1);
  const std::string result = QrSubstitute(message_template, {value.c_str(), nullptr});
  // Every placeholder is replaced by at most the value, so the result is bounded.
  if (result.size() > 255 * (value.size() + 1)) __builtin_trap();
  return 0;
}
