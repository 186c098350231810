// The thread database files: Index.TDB, the newsgroup files and their expiration.
#include "app/THRDDB.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <system_error>

#include "app/SAFEWRT.h"
#include "app/THRDSET.h"
#include "framework/ASSERT.h"
#include "framework/QRUTIL.h"
#include "platform/os/dirs.h"
#include "platform/os/fileinfo.h"
#include "resources/messages.h"

namespace {

constexpr const char* kIndexFileName = "Index.TDB";
constexpr const char* kGlobalFileName = "Global.TDB";
constexpr const char* kIndexHeader = "Newsgroup\tIndex\n";
constexpr const char* kDatabaseHeader = "Date\tMarked\tSubject\n";
constexpr os::Seconds kSecondsPerDay = 86400;
// The largest year, month or day a record's date may give (with either sign).
constexpr std::int64_t kDateLimit = 1000000;
// Handing a file to the loader and waiting for it costs two thread switches: more than reading
// a file smaller than this one here and now.
constexpr std::uint64_t kSmallestFileReadBeside = 32 * 1024;

bool IsWorthReadingBeside(os::TextFile& file) {
  std::uint64_t size = 0;
  return file.GetSize(size) && size >= kSmallestFileReadBeside;
}

// One whole line without its line feed, however long; false at the end of the file or on a
// read error (then file.error() is not 0). A line that lies whole in the file's buffer is not
// copied; a longer one is gathered in `storage`. `line` stays valid until the next read.
bool ReadLine(os::TextFile& file, std::string& storage, std::string_view& line) {
  constexpr std::size_t kPiece = 256;
  if (!file.ReadPiece(line, kPiece)) return false;
  if (line.back() != '\n') {
    storage.assign(line);
    std::string_view piece;
    while (storage.back() != '\n' && file.ReadPiece(piece, kPiece)) storage += piece;
    line = storage;
  }
  if (line.back() == '\n') line.remove_suffix(1);
  return file.error() == 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
}

// A decimal integer as "%d" takes it: blanks, a sign, at least one digit. Values beyond
// `limit` in size do not match.
bool ParseDecimal(std::string_view text, std::size_t& at, std::int64_t limit, std::int64_t& value) {
  SkipBlanks(text, at);
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const std::size_t first_digit = at;
  value = 0;
  while (at < text.size() && IsDigit(text[at])) {
    value = value * 10 + (text[at++] - '0');
    if (value > limit) return false;
  }
  if (negative) value = -value;
  return at > first_digit;
}

// Where the first CR or LF from `at` is, else the text's end; memchr scans a subject far faster
// than a loop testing each character for both.
std::size_t LineBreakOrEnd(std::string_view text, std::size_t at) {
  std::size_t end = text.size();
  for (const char c : {'\r', '\n'}) {
    const void* found = std::memchr(text.data() + at, c, end - at);
    if (found != nullptr)
      end = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
  }
  return end;
}

std::int64_t DigitsValue(std::string_view text, std::size_t at, std::size_t count) {
  std::int64_t value = 0;
  for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// The date as the writer puts it ("%04d-%02d-%02d" with no digit after it), which is nearly
// every line, read without the general parse; it gives the same values the general parse
// would. False, with `at` untouched, for anything else.
bool ParseWrittenDate(std::string_view text, std::size_t& at, std::int64_t& year,
                      std::int64_t& month, std::int64_t& day) {
  constexpr std::string_view kShape = "0000-00-00";
  if (text.size() < kShape.size() || (text.size() > kShape.size() && IsDigit(text[kShape.size()])))
    return false;
  for (std::size_t i = 0; i < kShape.size(); ++i)
    if (kShape[i] == '-' ? text[i] != '-' : !IsDigit(text[i])) return false;
  year = DigitsValue(text, 0, 4);
  month = DigitsValue(text, 5, 2);
  day = DigitsValue(text, 8, 2);
  at = kShape.size();
  return true;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// Local midnight at the start of a date; false when the system cannot represent it, or when
// the date it comes to (a month past 12 moves on the year) would be written back as one that
// a reader refuses, which would lose the record at the next save. The last answer is kept for
// each thread (files are read beside the caller too): a file's records mostly share a few
// dates, and each conversion reads the system's time zone afresh.
bool LocalMidnight(std::int64_t year, std::int64_t month, std::int64_t day, os::Seconds& time) {
  thread_local std::int64_t last_year = 0, last_month = 0, last_day = 0;
  thread_local os::Seconds last_time = -1;
  if (last_time != -1 && year == last_year && month == last_month && day == last_day) {
    time = last_time;
    return true;
  }
  std::tm parts{};
  parts.tm_year = static_cast<int>(year - 1900);
  parts.tm_mon = static_cast<int>(month - 1);
  parts.tm_mday = static_cast<int>(day);
  parts.tm_isdst = -1;
  const std::time_t result = std::mktime(&parts);
  if (result == static_cast<std::time_t>(-1)) return false;
  const std::int64_t written_year = static_cast<std::int64_t>(parts.tm_year) + 1900;
  if (written_year > kDateLimit || written_year < -kDateLimit) return false;
  time = static_cast<os::Seconds>(result);
  last_year = year;
  last_month = month;
  last_day = day;
  last_time = time;
  return true;
}

// The date of a record as the file gives it. The last answer is kept for each thread: a file's
// records mostly share a few dates, and rewrites are written beside the caller.
const std::string& DateText(os::Seconds time) {
  thread_local os::Seconds last_time = 0;
  thread_local std::string last_text;
  if (!last_text.empty() && time == last_time) return last_text;
  int year = 1970, month = 1, day = 1;
  if (!os::LocalDate(time, year, month, day)) year = 1970, month = 1, day = 1;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  last_time = time;
  last_text = text;
  return last_text;
}

// The file number: blanks and a sign allowed, a negative one kept as its 32-bit pattern (as
// the writer's "%d" would have produced it), anything unreadable or wider than 32 bits 0.
std::uint32_t ParseFileNumber(std::string_view text) {
  std::size_t at = 0;
  std::int64_t value = 0;
  if (!ParseDecimal(text, at, 0xFFFFFFFFll, value)) return 0;
  return static_cast<std::uint32_t>(value);
}

// Only a name that is neither a file nor a directory counts as absent; anything else that
// fails to open is reported.
bool IsAbsent(const std::string& name) { return !os::FileExists(name) && !os::DirExists(name); }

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

bool QrParseThreadRecord(std::string_view line, QrThreadRecord& record) {
  std::size_t at = 0;
  std::int64_t year = 0, month = 0, day = 0;
  if (!ParseWrittenDate(line, at, year, month, day) &&
      (!ParseDecimal(line, at, kDateLimit, year) || !Expect(line, at, '-') ||
       !ParseDecimal(line, at, kDateLimit, month) || !Expect(line, at, '-') ||
       !ParseDecimal(line, at, kDateLimit, day)))
    return false;
  SkipBlanks(line, at);
  if (at >= line.size()) return false;
  const char mark = line[at++];
  SkipBlanks(line, at);
  const std::string_view subject = line.substr(at, LineBreakOrEnd(line, at) - at);
  if (subject.empty()) return false;
  if (!LocalMidnight(year, month, day, record.time)) return false;
  record.mark = mark;
  record.subject = QrSubjectText(subject);
  return true;
}

// ---- the index

QrThreadDatabaseIndex& QrThreadDatabaseIndex::Instance() {
  static QrThreadDatabaseIndex index;
  return index;
}

QrThreadDatabaseIndex::~QrThreadDatabaseIndex() { Save(); }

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
  listed_files_.insert(UpperCase(file_name));
}

// An index that exists but cannot be read leaves the index unloaded for this directory: going
// on without it would hand out numbers that existing files carry, and the save at the end
// would replace it.
void QrThreadDatabaseIndex::ReadIndexFile() {
  os::TextFile file;
  if (!file.Open(kIndexFileName, os::File::Mode::kRead)) {
    if (IsAbsent(kIndexFileName)) return;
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
  while (ReadLine(file, storage, line)) {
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

// ---- one newsgroup

WIN_DEFINE_CLASS(QrThreadDatabase, CObject)

QrThreadDatabase::QrThreadDatabase(const std::string& newsgroup, QrThreadDatabaseLoader* loader)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrThreadDatabase)), fileName(FileNameFor(newsgroup)) {
  Trace(*this, "fileName: ", fileName);
  if (QrThreadDatabaseIndex::Instance().loaded) ReadFile(loader);
}

std::string QrThreadDatabase::FileNameFor(const std::string& newsgroup) {
  QrThreadDatabaseIndex& index = QrThreadDatabaseIndex::Instance();
  index.Load();
  if (newsgroup.empty()) return kGlobalFileName;
  return index.loaded ? index.FileNameOf(newsgroup) : std::string();
}

QrThreadDatabase::~QrThreadDatabase() {
  WaitUntilRead();
  if (modified && QrThreadDatabaseIndex::Instance().loaded) WriteFile();
}

void QrThreadDatabase::ReadFile(QrThreadDatabaseLoader* loader) {
  QrMethodScope scope(*this, "ReadFile");
  QrThreadDatabaseIndex& index = QrThreadDatabaseIndex::Instance();
  if (index.IsUnreadable(fileName)) return;  // reported when it first failed
  if (!index.MayExist(fileName)) return;     // absent, as opening it would find
  QrDirectoryGuard guard(threadDirectory);
  auto file = std::make_unique<os::TextFile>();
  if (guard.state != QrDirectoryGuard::InPlace) {
    index.DirectoryLost(MSG_CANNOT_OPEN_THREAD_DB, fileName);
    return;
  }
  WaitForRewrite();
  if (!file->Open(fileName, os::File::Mode::kRead)) {
    if (IsAbsent(fileName)) return;
    index.MarkUnreadable(fileName);
    QrReportError(file->error(), MSG_CANNOT_OPEN_THREAD_DB, fileName);
    return;
  }
  // Once open, the file is read the same wherever the current directory is.
  if (loader != nullptr && IsWorthReadingBeside(*file)) {
    loader->Read(*this, std::move(file));
    loader_ = loader;
    return;
  }
  const bool read = ReadRecords(*file);
  FinishRead(read, file->error());
}

// A save rewrites a newsgroup's file beside it; a newsgroup the summary lists again reads the
// file only once that rewrite is done, and so keeps the marks of the listing before.
void QrThreadDatabase::WaitForRewrite() const {
  QrRewriteBatch* batch = QrRewriteBatch::Current();
  std::string directory;
  if (batch != nullptr && os::GetCurrentDir(directory))
    batch->WaitFor(os::JoinPath(directory, fileName));
}

void QrThreadDatabase::FinishRead(bool read, os::ErrorCode error) {
  if (read) return;
  QrThreadDatabaseIndex::Instance().MarkUnreadable(fileName);
  QrReportError(error, MSG_CANNOT_OPEN_THREAD_DB, fileName);
}

void QrThreadDatabase::WaitUntilRead() {
  if (loader_ == nullptr) return;
  os::ErrorCode error = 0;
  const bool read = loader_->Wait(*this, error);
  loader_ = nullptr;
  FinishRead(read, error);
}

// ---- reading beside the caller

struct QrThreadDatabaseLoader::Job {
  QrThreadDatabase* database;
  std::unique_ptr<os::TextFile> file;
  bool taken = false;  // by the worker
  bool done = false;
  bool read = false;
  os::ErrorCode error = 0;
};

QrThreadDatabaseLoader::QrThreadDatabaseLoader() = default;

QrThreadDatabaseLoader::~QrThreadDatabaseLoader() {
  // A reading cut short (by an exception) leaves databases that were never waited for; they
  // are settled now, while their loader is still there to wait on.
  std::vector<QrThreadDatabase*> waiting;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::unique_ptr<Job>& job : jobs_) waiting.push_back(job->database);
  }
  for (QrThreadDatabase* database : waiting) {
    try {
      database->WaitUntilRead();
    } catch (...) {
      // Its failure went unreported; it is marked unreadable all the same.
    }
  }
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void QrThreadDatabaseLoader::Read(QrThreadDatabase& database, std::unique_ptr<os::TextFile> file) {
  auto job = std::make_unique<Job>();
  job->database = &database;
  job->file = std::move(file);
  if (!worker_.joinable()) {
    try {
      worker_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      // No thread to be had: read here and now.
      ReadOne(*job);
      job->done = true;
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.push_back(std::move(job));
  changed_.notify_all();
}

void QrThreadDatabaseLoader::ReadOne(Job& job) {
  try {
    job.read = job.database->ReadRecords(*job.file);
    job.error = job.file->error();
  } catch (const std::bad_alloc&) {
    // Out of memory beside the caller: the file counts as unreadable, so it is reported and
    // not written over at the save.
    job.read = false;
    job.error = os::kNoErrorCode;
  }
  job.file.reset();
}

void QrThreadDatabaseLoader::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Job* next = nullptr;
    for (const std::unique_ptr<Job>& job : jobs_) {
      if (job->done || job->taken) continue;
      next = job.get();
      break;
    }
    if (next == nullptr) {
      if (stopping_) return;
      changed_.wait(lock);
      continue;
    }
    next->taken = true;
    lock.unlock();
    ReadOne(*next);
    lock.lock();
    next->done = true;
    changed_.notify_all();
  }
}

bool QrThreadDatabaseLoader::Wait(QrThreadDatabase& database, os::ErrorCode& error) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (auto job = jobs_.begin(); job != jobs_.end(); ++job) {
    if ((*job)->database != &database) continue;
    changed_.wait(lock, [&] { return (*job)->done; });
    const bool read = (*job)->read;
    error = (*job)->error;
    jobs_.erase(job);
    return read;
  }
  return true;
}

bool QrThreadDatabase::ReadRecords(os::TextFile& file) {
  std::string storage;
  std::string_view line;
  bool header = true;
  QrThreadRecord record;
  while (ReadLine(file, storage, line)) {
    const bool skip = header || (!line.empty() && line[0] == '#');
    header = false;
    if (skip || !QrParseThreadRecord(line, record)) continue;
    Append(record, QrHashFolded(record.subject));
  }
  return file.error() == 0;
}

std::uint32_t QrThreadDatabase::Find(std::string_view subject, std::uint32_t hash) const {
  return subject_index_.Find(
      hash, [&](std::uint32_t position) { return records[position].subject == subject; });
}

void QrThreadDatabase::Append(const QrThreadRecord& record, std::uint32_t folded_hash) {
  if (Find(record.subject, folded_hash) == QrSubjectIndex::kNotFound)
    subject_index_.Insert(folded_hash, static_cast<std::uint32_t>(records.size()));
  char* kept = static_cast<char*>(subjects_.Allocate(record.subject.size()));
  if (!record.subject.empty()) std::memcpy(kept, record.subject.data(), record.subject.size());
  records.push_back(QrThreadRecord{
      record.time, QrSubjectText(std::string_view(kept, record.subject.size())), record.mark});
}

int QrThreadDatabase::Lookup(std::string_view subject) const {
  return Lookup(subject, QrHashFolded(subject));
}

int QrThreadDatabase::Lookup(std::string_view subject, std::uint32_t folded_hash) const {
  const std::uint32_t position = Find(subject, folded_hash);
  if (position == QrSubjectIndex::kNotFound) return 0;
  return records[position].mark == 'R' ? 1 : 2;
}

void QrThreadDatabase::SetMark(std::string_view subject, bool selected) {
  SetMark(subject, selected, QrHashFolded(subject));
}

void QrThreadDatabase::SetMark(std::string_view subject, bool selected, std::uint32_t folded_hash) {
  if (!QrThreadDatabaseIndex::Instance().loaded) return;
  const char mark = selected ? 'R' : 'S';
  const os::Seconds now = os::Now();
  const std::uint32_t position = Find(subject, folded_hash);
  if (position != QrSubjectIndex::kNotFound) {
    records[position].time = now;
    records[position].mark = mark;
  } else {
    Append(QrThreadRecord{now, QrSubjectText(subject), mark}, folded_hash);
  }
  modified = true;
}

void QrThreadDatabase::ExpectMarks(std::size_t count) {
  records.reserve(records.size() + count);
  subject_index_.Reserve(records.size() + count);
}

void QrThreadDatabase::WriteFile() {
  QrMethodScope scope(*this, "WriteFile");
  if (QrThreadDatabaseIndex::Instance().IsUnreadable(fileName)) {
    // What the file holds was never seen; writing our records over it would lose it.
    Trace(*this, "not rewritten, unreadable: ", fileName);
    return;
  }
  const os::Seconds now = os::Now();
  QrThreadDatabaseIndex& index = QrThreadDatabaseIndex::Instance();
  QrDirectoryGuard guard(threadDirectory);
  // A newsgroup without a file is never looked for, so a thread directory that went away is
  // often first found here.
  if (guard.state != QrDirectoryGuard::InPlace) {
    index.DirectoryLost(MSG_CANNOT_CREATE_THREAD_DB, fileName);
    return;
  }
  std::string directory;
  QrRewriteBatch* batch = QrRewriteBatch::Current();
  if (batch != nullptr && os::GetCurrentDir(directory)) {
    HandToBatch(*batch, os::JoinPath(directory, fileName), now);
    return;
  }
  os::ErrorCode error = os::LastError();
  const bool written = QrWriteReplacing(
      fileName, [&](os::TextFile& file) { return WriteRecords(file, now); }, error);
  FinishWrite(fileName, written, error);
}

// The batch writes the file beside us, from the records themselves: the database is going, and
// its records go with the rewrite instead.
void QrThreadDatabase::HandToBatch(QrRewriteBatch& batch, const std::string& path,
                                   os::Seconds now) {
  struct Kept {
    std::vector<QrThreadRecord> records;
    QrArena subjects;
  };
  auto kept = std::make_shared<Kept>(Kept{std::move(records), std::move(subjects_)});
  records.clear();
  subject_index_.Clear();
  const std::int32_t expiration = threadExpiration;
  batch.Rewrite(
      path,
      [kept, now, expiration](os::TextFile& file) {
        return WriteRecordLines(file, kept->records, now, expiration);
      },
      [file_name = fileName](bool written, os::ErrorCode error, QrRewriteStep) {
        FinishWrite(file_name, written, error);
      });
  // From now on the file may be there: a newsgroup listed again reads it (WaitForRewrite).
  QrThreadDatabaseIndex::Instance().NoteWritten(fileName);
}

void QrThreadDatabase::FinishWrite(const std::string& file_name, bool written,
                                   os::ErrorCode error) {
  if (written)
    QrThreadDatabaseIndex::Instance().NoteWritten(file_name);
  else
    QrReportError(error, MSG_CANNOT_CREATE_THREAD_DB, file_name);
}

bool QrThreadDatabase::WriteRecords(os::TextFile& file, os::Seconds now) const {
  return WriteRecordLines(file, records, now, threadExpiration);
}

bool QrThreadDatabase::WriteRecordLines(os::TextFile& file,
                                        const std::vector<QrThreadRecord>& records, os::Seconds now,
                                        std::int32_t expiration) {
  if (!file.WriteString(kDatabaseHeader)) return false;
  std::string line;  // reused, so its room is taken once
  for (const QrThreadRecord& record : records) {
    const os::Seconds age_in_days = (now - record.time) / kSecondsPerDay;
    if (age_in_days > expiration) continue;
    line.assign(DateText(record.time));
    line += '\t';
    line += record.mark;
    line += '\t';
    line += record.subject;
    line += '\n';
    if (!file.WriteString(line)) return false;
  }
  return true;
}
