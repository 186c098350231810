// Index.TDB: reading it, numbering the newsgroups, writing it back, and the directory's listing.
#include "app/THRDIDX.h"

#include <cstdio>
#include <new>

#include "app/SAFEWRT.h"
#include "app/THRDREC.h"
#include "app/THRDSET.h"
#include "framework/ASSERT.h"
#include "framework/QRUTIL.h"
#include "platform/os/dirs.h"
#include "platform/os/fileinfo.h"
#include "resources/messages.h"

namespace {

constexpr const char* kIndexFileName = "Index.TDB";
constexpr const char* kIndexHeader = "Newsgroup\tIndex\n";

// The file number: blanks and a sign allowed, a negative one kept as its 32-bit pattern (as
// the writer's "%d" would have produced it), anything unreadable or wider than 32 bits 0.
std::uint32_t ParseFileNumber(std::string_view text) {
  std::size_t at = 0;
  std::int64_t value = 0;
  if (!QrParseDecimal(text, at, 0xFFFFFFFFll, value)) return 0;
  return static_cast<std::uint32_t>(value);
}

std::string UpperCase(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

std::string NumberedFileName(std::uint32_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "%08u.TDB", static_cast<unsigned>(number));
  return name;
}

}  // namespace

bool QrIsAbsent(const std::string& name) { return !os::FileExists(name) && !os::DirExists(name); }

QrThreadDatabaseIndex& QrThreadDatabaseIndex::Instance() {
  static QrThreadDatabaseIndex index;
  return index;
}

QrThreadDatabaseIndex::~QrThreadDatabaseIndex() {
  try {
    Save();
  } catch (const std::bad_alloc&) {
    // At the very end of the run; the index written last is kept.
  }
}

void QrThreadDatabaseIndex::Load() {
  if (attempted && attemptedDirectory != threadDirectory) attempted = false;
  if (attempted) return;
  attempted = true;
  attemptedDirectory = threadDirectory;
  unreadable_files_.clear();
  QrDirectoryGuard guard(threadDirectory);
  if (guard.state != QrDirectoryGuard::InPlace) {
    loaded = false;
    QrReportError(os::LastError(), MSG_CANNOT_OPEN_THREAD_INDEX, threadDirectory);
    return;
  }
  loaded = true;
  ReadListing();
  ReadIndexFile();
}

void QrThreadDatabaseIndex::ReadListing() {
  std::vector<std::string> names;
  listed_files_.clear();
  listing_read_ = os::ListDirectory(".", names);
  if (!listing_read_) return;
  for (const std::string& name : names) listed_files_.insert(UpperCase(name));
}

bool QrThreadDatabaseIndex::MayExist(const std::string& file_name) const {
  return !listing_read_ || listed_files_.count(UpperCase(file_name)) != 0;
}

void QrThreadDatabaseIndex::NoteWritten(const std::string& file_name) {
  try {
    listed_files_.insert(UpperCase(file_name));
  } catch (const std::bad_alloc&) {
    listing_read_ = false;  // so that every file may exist, this one too
  }
}

// An index that exists but cannot be read leaves the index unloaded for this directory: going
// on without it would hand out numbers that existing files carry, and the save at the end
// would replace it.
void QrThreadDatabaseIndex::ReadIndexFile() {
  os::TextFile file;
  if (!file.Open(kIndexFileName, os::File::Mode::kRead)) {
    if (QrIsAbsent(kIndexFileName)) return;
    loaded = false;
    QrReportError(file.error(), MSG_CANNOT_OPEN_THREAD_INDEX, kIndexFileName);
    return;
  }
  if (!ReadEntries(file)) {
    loaded = false;
    QrReportError(file.error(), MSG_CANNOT_OPEN_THREAD_INDEX, kIndexFileName);
  }
  file.Close();
}

bool QrThreadDatabaseIndex::ReadEntries(os::TextFile& file) {
  std::string storage;
  std::string_view line;
  bool header = true;
  while (QrReadWholeLine(file, storage, line)) {
    if (!header) AddEntryLine(line);
    header = false;
  }
  return file.error() == 0;
}

void QrThreadDatabaseIndex::DirectoryLost(unsigned message_id, const std::string& file_name) {
  const os::ErrorCode error = os::LastError();
  if (!loaded) return;
  loaded = false;
  QrReportError(error, message_id, os::JoinPath(threadDirectory, file_name));
}

void QrThreadDatabaseIndex::AddEntryLine(std::string_view line) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return;
  const std::string name(line.substr(0, tab));
  const std::uint32_t number = ParseFileNumber(line.substr(tab + 1));
  if (PositionOf(name) == QrSubjectIndex::kNotFound)
    name_index_.Insert(QrHashExact(name), static_cast<std::uint32_t>(names.size()));
  names.push_back(name);
  numbers.push_back(number);
  if (number > counter) counter = number;
}

std::uint32_t QrThreadDatabaseIndex::PositionOf(const std::string& name) const {
  return name_index_.Find(QrHashExact(name),
                          [&](std::uint32_t position) { return names[position] == name; });
}

std::string QrThreadDatabaseIndex::FileNameOf(const std::string& name) {
  QR_PRECONDITION(loaded);
  const std::uint32_t position = PositionOf(name);
  if (position != QrSubjectIndex::kNotFound) return NumberedFileName(numbers[position]);
  name_index_.Insert(QrHashExact(name), static_cast<std::uint32_t>(names.size()));
  names.push_back(name);
  numbers.push_back(++counter);
  modified = true;
  return NumberedFileName(counter);
}

void QrThreadDatabaseIndex::Save() {
  if (modified && loaded) {
    // Where the setting points now: when Preferences moved the database, Index.TDB went with
    // it, and a stale copy there would hand this run's numbers out again.
    QrDirectoryGuard guard(threadDirectory);
    os::ErrorCode error = os::LastError();
    // Writing anywhere but the thread directory would lose the numbers just as surely.
    if (guard.state != QrDirectoryGuard::InPlace ||
        !QrWriteReplacing(
            kIndexFileName, [this](os::TextFile& file) { return WriteIndexFile(file); }, error))
      QrReportError(error, MSG_CANNOT_CREATE_THREAD_INDEX, kIndexFileName);
  }
  Reset();
}

bool QrThreadDatabaseIndex::WriteIndexFile(os::TextFile& file) const {
  if (!file.WriteString(kIndexHeader)) return false;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!file.WriteString(names[i] + "\t" + std::to_string(numbers[i]) + "\n")) return false;
  return true;
}

void QrThreadDatabaseIndex::Reset() {
  names.clear();
  numbers.clear();
  name_index_.Clear();
  unreadable_files_.clear();
  listed_files_.clear();
  listing_read_ = false;
  counter = 0;
  modified = false;
  loaded = false;
  attempted = false;
  attemptedDirectory.clear();
}
