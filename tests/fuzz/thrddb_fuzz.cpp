// Fuzzes the newsgroup database file reader: any file reads without harm, and what is written
// back from it reads as the same records.
#include <algorithm>

#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = fuzz::ThreadDirectory();
  QrThreadDatabaseIndex& index = QrThreadDatabaseIndex::Instance();
  index.Reset();
  fuzz::WriteInput(os::JoinPath(dir, "Index.TDB"),
                   reinterpret_cast<const std::uint8_t*>("h\ng\t1\n"), 6);
  fuzz::WriteInput(os::JoinPath(dir, "00000001.TDB"), data, size);
  // Nothing expires, so every record read is written again.
  threadExpiration = 0x7FFFFFFF;
  std::vector<QrThreadRecord> first;
  {
    QrThreadDatabase database("g");
    FUZZ_CHECK(database.fileName == "00000001.TDB");
    for (const QrThreadRecord& record : database.records) {
      FUZZ_CHECK(!record.subject.empty());
      const int status = database.Lookup(record.subject);
      FUZZ_CHECK(status == 1 || status == 2);
    }
    first = database.records;
    database.SetMark("fuzz", true);
    first.erase(std::remove_if(first.begin(), first.end(),
                               [](const QrThreadRecord& r) { return r.subject == "fuzz"; }),
                first.end());
  }
  {
    QrThreadDatabase database("g");
    std::vector<QrThreadRecord> second = database.records;
    second.erase(std::remove_if(second.begin(), second.end(),
                                [](const QrThreadRecord& r) { return r.subject == "fuzz"; }),
                 second.end());
    FUZZ_CHECK(second.size() == first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
      FUZZ_CHECK(second[i].time == first[i].time);
      FUZZ_CHECK(second[i].mark == first[i].mark);
      FUZZ_CHECK(second[i].subject == first[i].subject);
    }
  }
  index.Reset();
  QrLog::Instance().DiscardEntries();
  return 0;
}
