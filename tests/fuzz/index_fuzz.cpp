// Fuzzes the Index.TDB reader: any file reads without harm, only usable numbers are used, new
// names get fresh numbers, and what is written back reads as the same entries and kept lines.
// Everything stays in memory.
#include <algorithm>
#include <set>

#include "tests/fuzz/fuzz_support.h"

namespace {

// An index as a load that found the thread directory (empty) leaves it, holding what `bytes`
// say.
void ReadIndex(QrThreadDatabaseIndex& index, std::string_view bytes) {
  index.Reset();
  index.loaded = true;
  index.attemptedDirectory = fuzz::ThreadDirectory();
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
  const std::set<std::uint32_t> distinct(index.numbers.begin(), index.numbers.end());
  FUZZ_CHECK(distinct.size() == index.numbers.size());
  for (const std::uint32_t number : index.numbers)
    FUZZ_CHECK(number >= QrThreadDatabaseIndex::kLowestNumber &&
               number <= QrThreadDatabaseIndex::kHighestNumber && number <= index.counter);
  const std::uint32_t highest = index.counter;
  const std::string fresh_name = "fuzz.fresh.name";
  const bool known =
      std::find(index.names.begin(), index.names.end(), fresh_name) != index.names.end();
  // With every number taken a new name gets none, and that is reported.
  if (known || highest < QrThreadDatabaseIndex::kHighestNumber) {
    index.FileNameOf(fresh_name);
    FUZZ_CHECK(index.modified == !known);
    if (!known) FUZZ_CHECK(index.numbers.back() == highest + 1);
  }
  const std::vector<std::string> names = index.names;
  const std::vector<std::uint32_t> numbers = index.numbers;
  const std::vector<std::string> kept = index.KeptLines();

  std::string written;
  os::TextFile file;
  file.OpenMemoryForWriting(written);
  FUZZ_CHECK(index.WriteIndexFile(file));
  file.Close();
  ReadIndex(index, written);
  FUZZ_CHECK(index.names == names);
  FUZZ_CHECK(index.numbers == numbers);
  FUZZ_CHECK(index.KeptLines() == kept);
  index.Reset();
  QrLog::Instance().DiscardEntries();
  return 0;
}
