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

constexpr const char* kIndexHeader = "Newsgroup\tIndex\n";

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
  if (attempted && attemptedDirectory == threadDirectory) return;
  // Whatever another directory's index held stays with it: its numbers mean other files here.
  Forget();
  attempted = true;
  attemptedDirectory = threadDirectory;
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
  if (listing_read_) return listed_files_.count(UpperCase(file_name)) != 0;
  return !QrIsAbsent(os::JoinPath(attemptedDirectory, file_name));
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
  if (!file.Open(kThreadIndexFileName, os::File::Mode::kRead)) {
    if (QrIsAbsent(kThreadIndexFileName)) return;
    loaded = false;
    QrReportError(file.error(), MSG_CANNOT_OPEN_THREAD_INDEX, kThreadIndexFileName);
    return;
  }
  if (!ReadEntries(file)) {
    loaded = false;
    QrReportError(file.error(), MSG_CANNOT_OPEN_THREAD_INDEX, kThreadIndexFileName);
  }
  file.Close();
  if (loaded) ReportKeptLines();
}

void QrThreadDatabaseIndex::ReportKeptLines() const {
  if (kept_lines_.empty()) return;
  QrReportErrorNaming(0, MSG_THREAD_INDEX_LINES_KEPT,
                      {os::JoinPath(attemptedDirectory, kThreadIndexFileName),
                       std::to_string(kept_lines_.size()), kept_lines_.front().text});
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

// A number as "%d" reads it (blanks and a sign allowed, anything after the digits ignored),
// usable when it names a file of eight digits that no earlier line holds.
bool QrThreadDatabaseIndex::IsUsableNumber(std::string_view text, std::uint32_t& number) const {
  std::size_t at = 0;
  std::int64_t value = 0;
  if (!QrParseDecimal(text, at, kHighestNumber, value) || value < kLowestNumber) return false;
  number = static_cast<std::uint32_t>(value);
  return held_numbers_.count(number) == 0;
}

void QrThreadDatabaseIndex::AddEntryLine(std::string_view line) {
  if (line.empty()) return;
  const std::size_t tab = line.find('\t');
  std::uint32_t number = 0;
  if (tab == std::string_view::npos || !IsUsableNumber(line.substr(tab + 1), number)) {
    kept_lines_.push_back(KeptLine{names.size(), std::string(line)});
    return;
  }
  const std::string name(line.substr(0, tab));
  if (PositionOf(name) == QrSubjectIndex::kNotFound)
    name_index_.Insert(QrHashExact(name), static_cast<std::uint32_t>(names.size()));
  names.push_back(name);
  numbers.push_back(number);
  held_numbers_.insert(number);
  if (number > counter) counter = number;
}

std::vector<std::string> QrThreadDatabaseIndex::KeptLines() const {
  std::vector<std::string> lines;
  for (const KeptLine& kept : kept_lines_) lines.push_back(kept.text);
  return lines;
}

std::uint32_t QrThreadDatabaseIndex::PositionOf(const std::string& name) const {
  return name_index_.Find(QrHashExact(name),
                          [&](std::uint32_t position) { return names[position] == name; });
}

// Past the highest number held, the first whose file is not in the directory: a file the
// index does not know (left by a run that could not write the index) keeps its number to
// itself. 0 when every number is taken.
std::uint32_t QrThreadDatabaseIndex::NextFreeNumber() const {
  for (std::uint32_t number = counter + 1; number <= kHighestNumber; ++number)
    if (!MayExist(NumberedFileName(number))) return number;
  return 0;
}

std::string QrThreadDatabaseIndex::FileNameOf(const std::string& name) {
  QR_PRECONDITION(loaded);
  const std::uint32_t position = PositionOf(name);
  if (position != QrSubjectIndex::kNotFound) return NumberedFileName(numbers[position]);
  const std::uint32_t number = NextFreeNumber();
  if (number == 0) {
    // As with a thread directory that cannot be used: the newsgroup's threads are all new.
    if (!numbers_out_reported_)
      QrReportErrorNaming(0, MSG_NO_THREAD_NUMBER_LEFT,
                          {os::JoinPath(attemptedDirectory, kThreadIndexFileName), name});
    numbers_out_reported_ = true;
    return std::string();
  }
  name_index_.Insert(QrHashExact(name), static_cast<std::uint32_t>(names.size()));
  names.push_back(name);
  numbers.push_back(number);
  held_numbers_.insert(number);
  counter = number;
  modified = true;
  const std::string file_name = NumberedFileName(number);
  unwritten_files_.insert(file_name);
  return file_name;
}

bool QrThreadDatabaseIndex::EnsureInFile(const std::string& file_name) {
  return unwritten_files_.count(file_name) == 0 || Flush();
}

bool QrThreadDatabaseIndex::Flush() {
  if (!modified || !loaded) return true;
  // Where it was read from: its numbers name the files there.
  QrDirectoryGuard guard(attemptedDirectory);
  os::ErrorCode error = os::LastError();
  // Writing anywhere but the thread directory would lose the numbers just as surely.
  if (guard.state != QrDirectoryGuard::InPlace ||
      !QrWriteReplacing(
          kThreadIndexFileName, [this](os::TextFile& file) { return WriteIndexFile(file); },
          error)) {
    if (!write_failure_reported_)
      QrReportError(error, MSG_CANNOT_CREATE_THREAD_INDEX, kThreadIndexFileName);
    write_failure_reported_ = true;
    return false;
  }
  modified = false;
  write_failure_reported_ = false;
  unwritten_files_.clear();
  NoteWritten(kThreadIndexFileName);
  return true;
}

void QrThreadDatabaseIndex::Save() {
  Flush();
  Reset();
}

bool QrThreadDatabaseIndex::WriteIndexFile(os::TextFile& file) const {
  if (!file.WriteString(kIndexHeader)) return false;
  auto kept = kept_lines_.begin();
  for (std::size_t i = 0; i <= names.size(); ++i) {
    for (; kept != kept_lines_.end() && kept->after_entries == i; ++kept)
      if (!file.WriteString(kept->text + "\n")) return false;
    if (i < names.size() && !file.WriteString(names[i] + "\t" + std::to_string(numbers[i]) + "\n"))
      return false;
  }
  return true;
}

void QrThreadDatabaseIndex::Reset() {
  Forget();
  attempted = false;
  attemptedDirectory.clear();
}

void QrThreadDatabaseIndex::Forget() {
  names.clear();
  numbers.clear();
  name_index_.Clear();
  held_numbers_.clear();
  kept_lines_.clear();
  unwritten_files_.clear();
  unreadable_files_.clear();
  listed_files_.clear();
  listing_read_ = false;
  write_failure_reported_ = false;
  numbers_out_reported_ = false;
  counter = 0;
  modified = false;
  loaded = false;
}
