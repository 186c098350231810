// Fuzzes command-line quoting and splitting: words quoted and joined split back into the same
// words, and any line splits without harm. The input is words separated by zero bytes, which no
// command line can hold; the bytes before the first of them are the line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/process.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

std::string Joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words)
    line += (line.empty() ? "" : " ") + os::QuoteCommandArgument(word);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> words = fuzz::ZeroSeparatedFields(input);
  FUZZ_CHECK(os::SplitCommandLine(Joined(words)) == words);
  // Any line splits without harm: here the bytes before the first zero byte.
  const std::string line(input.substr(0, input.find('\0')));
  FUZZ_CHECK(os::SplitCommandLine(line).size() <= line.size());
  return 0;
}
