// Fuzzes the newsgroup database file reader: any file reads without harm, and what is written
// back from it reads as the same records. The files are in memory; the thread directory, empty,
// is only where the index loads from once.
#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A record with its own copy of the subject, to compare after its database is gone.
struct KeptRecord {
  os::Seconds time;
  std::string subject;
  char mark;
};

// The records of `database` read from `bytes`, checked, without the subject "fuzz".
std::vector<KeptRecord> ReadRecords(QrThreadDatabase& database, std::string_view bytes) {
  os::TextFile file;
  file.OpenMemoryForReading(bytes);
  FUZZ_CHECK(database.ReadRecords(file));
  for (const QrThreadRecord& record : database.records) {
    FUZZ_CHECK(!record.subject.empty());
    const int status = database.Lookup(record.subject);
    FUZZ_CHECK(status == 1 || status == 2);
  }
  std::vector<KeptRecord> records;
  for (const QrThreadRecord& record : database.records)
    if (record.subject != "fuzz") records.push_back({record.time, record.subject, record.mark});
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ThreadDirectory();
  // Nothing expires, so every record read is written again.
  threadExpiration = 0x7FFFFFFF;
  std::string written;
  std::vector<KeptRecord> first;
  {
    QrThreadDatabase database("g");
    FUZZ_CHECK(database.fileName == "00000001.TDB");
    first = ReadRecords(database, fuzz::Bytes(data, size));
    database.SetMark("fuzz", true);
    os::TextFile file;
    file.OpenMemoryForWriting(written);
    FUZZ_CHECK(database.WriteRecords(file, os::Now()));
    file.Close();
    database.modified = false;  // written above, not to the thread directory
  }
  QrThreadDatabase again("g");
  const std::vector<KeptRecord> second = ReadRecords(again, written);
  FUZZ_CHECK(second.size() == first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    FUZZ_CHECK(second[i].time == first[i].time);
    FUZZ_CHECK(second[i].mark == first[i].mark);
    FUZZ_CHECK(second[i].subject == first[i].subject);
  }
  QrLog::Instance().DiscardEntries();
  return 0;
}
