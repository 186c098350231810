// The thread database: per newsgroup, the subjects already shown and whether they were read,
// in tab-separated files in the thread directory, with Index.TDB numbering the newsgroups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/ARENA.h"
#include "app/SUBJIDX.h"
#include "app/THRDIDX.h"
#include "app/THRDREC.h"
#include "framework/QRLOG.h"
#include "platform/object.h"
#include "platform/os/clock.h"
#include "platform/os/file.h"

class QrRewriteBatch;
class QrThreadDatabaseLoader;

// One newsgroup's records, read when it is opened and written when it is destroyed after
// SetMark changed it. While the index is not loaded it is inert.
class QrThreadDatabase : public CObject, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(QrThreadDatabase);

 public:
  // With a loader, the file is opened now and its records are read by the loader's worker:
  // WaitUntilRead must come before the database is looked into.
  explicit QrThreadDatabase(const std::string& newsgroup, QrThreadDatabaseLoader* loader = nullptr);
  QrThreadDatabase(const QrThreadDatabase&) = delete;
  QrThreadDatabase& operator=(const QrThreadDatabase&) = delete;
  ~QrThreadDatabase() override;

  // The file a database of `newsgroup` reads and writes, as its constructor names it (handing
  // out the next number to a newsgroup new to the index); empty while the index is not loaded.
  static std::string FileNameFor(const std::string& newsgroup);

  // Removes the temporary files that a rewrite of these newsgroups' files or of Index.TDB, cut
  // short by a crash, may have left in the thread directory: a save calls it before it rewrites
  // any.
  static void RemoveStaleTemporaries(const std::vector<std::string>& newsgroups);

  // Waits for a file a loader reads, and reports a failure to read it as reading it at once
  // would have. Nothing for a database read at once.
  void WaitUntilRead();
  bool IsBeingRead() const { return loader_ != nullptr; }

  // 0 when no record has exactly this subject, else 1 when the first one is marked read and
  // 2 otherwise.
  int Lookup(std::string_view subject) const;
  // Records the thread as read ("R") or skipped ("S") now.
  void SetMark(std::string_view subject, bool selected);
  // The same, for a caller that has the subject's QrHashFolded at hand already (a thread does).
  int Lookup(std::string_view subject, std::uint32_t folded_hash) const;
  void SetMark(std::string_view subject, bool selected, std::uint32_t folded_hash);
  // Takes room at once for `count` marks of subjects that may be new.
  void ExpectMarks(std::size_t count);

  std::vector<QrThreadRecord> records;
  bool modified = false;
  std::string fileName;

  // Adds the records of a newsgroup file read from `file`, from a disk or from memory: the
  // header and comment lines are skipped. False on a read error.
  bool ReadRecords(os::TextFile& file);
  // Writes the header and every record not expired at `now`; false on a write error.
  bool WriteRecords(os::TextFile& file, os::Seconds now) const;

 private:
  bool IsUsable() const;
  std::uint32_t Find(std::string_view subject, std::uint32_t folded_hash) const;
  // Adds a record, its subject copied into the database's own keeping.
  void Append(const QrThreadRecord& record, std::uint32_t folded_hash);
  void ReadFile(QrThreadDatabaseLoader* loader);
  bool OpenInThreadDirectory(os::TextFile& file);
  // The full path of the file, the name a save's rewrite of it goes by; empty when the thread
  // directory's path cannot be had.
  std::string FullPath() const;
  void WaitForRewrite(const std::string& path) const;
  void FinishRead(bool read, os::ErrorCode error);
  void WriteFile();
  void HandToBatch(QrRewriteBatch& batch, const std::string& path, os::Seconds now);
  // Notes a written file in the index, or reports why it could not be written.
  static void FinishWrite(const std::string& file_name, bool written, os::ErrorCode error);
  static void ReportNotWritten(const std::string& file_name, os::ErrorCode error);

  QrSubjectIndex subject_index_;              // first record of each subject, by its folded hash
  QrArena subjects_;                          // the records' subjects, one piece each
  QrThreadDatabaseLoader* loader_ = nullptr;  // while it reads the file
};
