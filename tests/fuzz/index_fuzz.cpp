// Fuzzes the Index.TDB reader: any file reads without harm, new names get fresh numbers, and
// what is written back reads as the same entries. Everything stays in memory.
#include <algorithm>

#include "tests/fuzz/fuzz_support.h"

namespace {

// An index as a load that found the thread directory leaves it, holding what `bytes` say.
void ReadIndex(QrThreadDatabaseIndex& index, std::string_view bytes) {
  index.Reset();
  index.loaded = true;
  os::TextFile file;
  file.OpenMemoryForReading(bytes);
  FUZZ_CHECK(index.ReadEntries(file));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TrapBoxes();
  QrThreadDatabaseIndex& index = QrThreadDatabaseIndex::Instance();
  ReadIndex(index, fuzz::Bytes(data, size));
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

  std::string written;
  os::TextFile file;
  file.OpenMemoryForWriting(written);
  FUZZ_CHECK(index.WriteIndexFile(file));
  file.Close();
  ReadIndex(index, written);
  FUZZ_CHECK(index.names == names);
  FUZZ_CHECK(index.numbers == numbers);
  index.Reset();
  QrLog::Instance().DiscardEntries();
  return 0;
}
