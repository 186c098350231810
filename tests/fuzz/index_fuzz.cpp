// Fuzzes the Index.TDB reader: any file reads without harm, new names get fresh numbers, and
// what is written back reads as the same entries.
#include <algorithm>

#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = fuzz::ThreadDirectory();
  QrThreadDatabaseIndex& index = QrThreadDatabaseIndex::Instance();
  index.Reset();
  fuzz::WriteInput(os::JoinPath(dir, "Index.TDB"), data, size);
  index.Load();
  FUZZ_CHECK(index.loaded);
  FUZZ_CHECK(index.names.size() == index.numbers.size());
  const std::uint32_t highest = index.counter;
  const std::string fresh_name = "fuzz.fresh.name";
  const bool known =
      std::find(index.names.begin(), index.names.end(), fresh_name) != index.names.end();
  index.FileNameOf(fresh_name);
  FUZZ_CHECK(index.modified == !known);
  if (!known) FUZZ_CHECK(index.numbers.back() == highest + 1);
  const std::vector<std::string> names = index.names;
  const std::vector<std::uint32_t> numbers = index.numbers;
  index.Save();
  index.Load();
  FUZZ_CHECK(index.names == names);
  FUZZ_CHECK(index.numbers == numbers);
  index.Reset();
  QrLog::Instance().DiscardEntries();
  return 0;
}
