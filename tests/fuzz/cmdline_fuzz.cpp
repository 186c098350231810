// Fuzzes command-line quoting and splitting: words quoted and joined split back into the same
// words, any line splits without harm, and a word quoted for a batch file leaves nothing that
// cmd.exe reads outside its quotes and comes back whole once its escapes are taken out. The input
// is words separated by zero bytes, which no command line can hold; the bytes before the first of
// them are the line.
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

// What cmd.exe may see outside quotes: nothing it reads.
bool IsPlainForBatch(unsigned char c) {
  return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         std::string_view("#$*+-./:?@\\_").find(static_cast<char>(c)) != std::string_view::npos;
}

void CheckBatchWord(const std::string& word) {
  const std::string quoted = os::QuoteBatchArgument(word, os::BatchExpansions::kOnce);
  bool inside = false;
  for (char c : quoted) {
    if (c == '"')
      inside = !inside;
    else
      FUZZ_CHECK(inside || IsPlainForBatch(static_cast<unsigned char>(c)));
  }
  FUZZ_CHECK(!inside);
  if (word.find('"') != std::string::npos) return;
  // The escapes taken out as cmd.exe takes them, the program's parsing gives the word.
  std::string expanded;
  const std::string escape = "%%cd:~,%";
  for (std::size_t at = 0; at < quoted.size();) {
    if (quoted.compare(at, escape.size(), escape) == 0) {
      expanded += '%';
      at += escape.size();
    } else {
      expanded += quoted[at++];
    }
  }
  FUZZ_CHECK(os::SplitCommandLine(expanded) == std::vector<std::string>{word});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> words = fuzz::ZeroSeparatedFields(input);
  FUZZ_CHECK(os::SplitCommandLine(Joined(words)) == words);
  // Any line splits without harm: here the bytes before the first zero byte.
  const std::string line(input.substr(0, input.find('\0')));
  FUZZ_CHECK(os::SplitCommandLine(line).size() <= line.size());
  CheckBatchWord(line);
  return 0;
}
