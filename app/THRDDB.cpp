// The thread database of one newsgroup: its file read, looked into, marked and rewritten.
#include "app/THRDDB.h"

#include <cstring>
#include <memory>
#include <new>

#include "app/SAFEWRT.h"
#include "app/THRDLOAD.h"
#include "app/THRDSET.h"
#include "framework/ASSERT.h"
#include "framework/QRUTIL.h"
#include "platform/os/dirs.h"
#include "resources/messages.h"

namespace {

constexpr const char* kGlobalFileName = "Global.TDB";

}  // namespace

WIN_DEFINE_CLASS(QrThreadDatabase, CObject)

QrThreadDatabase::QrThreadDatabase(const std::string& newsgroup, QrThreadDatabaseLoader* loader)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrThreadDatabase)), fileName(FileNameFor(newsgroup)) {
  Trace(*this, "fileName: ", fileName);
  if (IsUsable()) ReadFile(loader);
}

// A newsgroup that the index gave no number is inert, as every one is while the index is not
// loaded.
bool QrThreadDatabase::IsUsable() const {
  return QrThreadDatabaseIndex::Instance().loaded && !fileName.empty();
}

std::string QrThreadDatabase::FileNameFor(const std::string& newsgroup) {
  QrThreadDatabaseIndex& index = QrThreadDatabaseIndex::Instance();
  index.Load();
  if (newsgroup.empty()) return kGlobalFileName;
  return index.loaded ? index.FileNameOf(newsgroup) : std::string();
}

// A destructor lets nothing out: memory running out here is reported, and the old file stays.
QrThreadDatabase::~QrThreadDatabase() {
  try {
    WaitUntilRead();
  } catch (const std::bad_alloc&) {
    // Its report found no memory; the file counts as unreadable all the same.
  }
  if (!modified || !IsUsable()) return;
  try {
    WriteFile();
  } catch (const std::bad_alloc&) {
    ReportNotWritten(fileName, os::OutOfMemoryCode());
  }
}

void QrThreadDatabase::ReportNotWritten(const std::string& file_name, os::ErrorCode error) {
  try {
    QrReportError(error, MSG_CANNOT_CREATE_THREAD_DB, file_name);
  } catch (const std::bad_alloc&) {
    // Not even the report found memory.
  }
}

void QrThreadDatabase::RemoveStaleTemporaries(const std::vector<std::string>& newsgroups) {
  QrThreadDatabaseIndex& index = QrThreadDatabaseIndex::Instance();
  std::vector<std::string> stale;
  const auto note_stale = [&](const std::string& file_name) {
    const std::string temp_name = QrTemporaryPathOf(file_name);
    if (index.MayExist(temp_name)) stale.push_back(temp_name);
  };
  for (const std::string& newsgroup : newsgroups) {
    const std::string file_name = FileNameFor(newsgroup);
    if (!file_name.empty()) note_stale(file_name);  // else not written: not loaded, or no number
  }
  if (index.loaded) note_stale(kThreadIndexFileName);
  if (stale.empty()) return;
  QrDirectoryGuard guard(threadDirectory);
  if (guard.state != QrDirectoryGuard::InPlace) return;  // reported when a file is written
  for (const std::string& temp_name : stale) os::RemoveFile(temp_name);
}

void QrThreadDatabase::ReadFile(QrThreadDatabaseLoader* loader) {
  QrMethodScope scope(*this, "ReadFile");
  QrThreadDatabaseIndex& index = QrThreadDatabaseIndex::Instance();
  if (index.IsUnreadable(fileName)) return;  // reported when it first failed
  if (!index.MayExist(fileName)) return;     // absent, as opening it would find
  auto file = std::make_unique<os::TextFile>();
  if (!OpenInThreadDirectory(*file)) return;
  // Once open, the file is read the same wherever the current directory is.
  if (loader != nullptr && loader->Takes(*file)) {
    loader->Read(*this, std::move(file));
    loader_ = loader;
    return;
  }
  const bool read = ReadRecords(*file);
  FinishRead(read, file->error());
}

// Opened by its full path, as nearly every file is: making the thread directory current and
// back again for each file cost two calls to the system apiece (under Wine, about half a
// millisecond a file). Only a file that does not open that way is opened again as before, from
// the thread directory made current, which tells a missing directory from a missing or an
// unreadable file and reports each as ever.
bool QrThreadDatabase::OpenInThreadDirectory(os::TextFile& file) {
  const std::string path = FullPath();
  WaitForRewrite(path);
  if (!path.empty() && file.Open(path, os::File::Mode::kRead)) return true;
  QrThreadDatabaseIndex& index = QrThreadDatabaseIndex::Instance();
  QrDirectoryGuard guard(threadDirectory);
  if (guard.state != QrDirectoryGuard::InPlace) {
    index.DirectoryLost(MSG_CANNOT_OPEN_THREAD_DB, fileName);
    return false;
  }
  if (file.Open(fileName, os::File::Mode::kRead)) return true;
  if (QrIsAbsent(fileName)) return false;
  index.MarkUnreadable(fileName);
  QrReportError(file.error(), MSG_CANNOT_OPEN_THREAD_DB, fileName);
  return false;
}

std::string QrThreadDatabase::FullPath() const {
  std::string directory;
  if (!os::GetFullPath(threadDirectory, directory)) return std::string();
  return os::JoinPath(directory, fileName);
}

// A save rewrites a newsgroup's file beside it; a newsgroup the summary lists again reads the
// file only once that rewrite is done, and so keeps the marks of the listing before.
void QrThreadDatabase::WaitForRewrite(const std::string& path) const {
  QrRewriteBatch* batch = QrRewriteBatch::Current();
  if (batch != nullptr && !path.empty()) batch->WaitFor(path);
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

bool QrThreadDatabase::ReadRecords(os::TextFile& file) {
  std::string storage;
  std::string_view line;
  bool header = true;
  QrThreadRecord record;
  while (QrReadWholeLine(file, storage, line)) {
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
  if (!IsUsable()) return;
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
  QrThreadDatabaseIndex& index = QrThreadDatabaseIndex::Instance();
  const os::Seconds now = os::Now();
  // A newsgroup without a file is never looked for, so a thread directory that went away is
  // often first found here. Only a directory that is not there is made current to tell why:
  // the file is written by its full path.
  const std::string path = FullPath();
  if (path.empty() || !os::DirExists(threadDirectory)) {
    QrDirectoryGuard guard(threadDirectory);
    if (guard.state != QrDirectoryGuard::InPlace || path.empty()) {
      index.DirectoryLost(MSG_CANNOT_CREATE_THREAD_DB, fileName);
      return;
    }
  }
  // A file whose number Index.TDB on the disk does not hold would, after a crash, go to the
  // next newsgroup that number is handed to.
  if (!index.EnsureInFile(fileName)) {
    Trace(*this, "not written, not in the index file: ", fileName);
    return;
  }
  if (QrRewriteBatch* batch = QrRewriteBatch::Current()) {
    HandToBatch(*batch, path, now);
    return;
  }
  os::ErrorCode error = os::LastError();
  const bool written = QrWriteReplacing(
      path, [&](os::TextFile& file) { return WriteRecords(file, now); }, error);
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
        return QrWriteThreadRecords(file, kept->records, now, expiration);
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
    ReportNotWritten(file_name, error);
}

bool QrThreadDatabase::WriteRecords(os::TextFile& file, os::Seconds now) const {
  return QrWriteThreadRecords(file, records, now, threadExpiration);
}
