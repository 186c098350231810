// What every fuzz target may use without linking the model: the check that makes a finding,
// and an input of several strings separated by zero bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition)           \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (0)

namespace fuzz {

inline std::vector<std::string> ZeroSeparatedFields(std::string_view input) {
  std::vector<std::string> fields;
  for (std::size_t zero; (zero = input.find('\0')) != std::string_view::npos;) {
    fields.emplace_back(input.substr(0, zero));
    input.remove_prefix(zero + 1);
  }
  fields.emplace_back(input);
  return fields;
}

}  // namespace fuzz
