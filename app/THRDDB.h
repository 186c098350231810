// The thread database: per newsgroup, the subjects already shown and whether they were read,
// in tab-separated files in the thread directory, with Index.TDB numbering the newsgroups.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/ARENA.h"
#include "app/SUBJIDX.h"
#include "framework/QRLOG.h"
#include "platform/object.h"
#include "platform/os/clock.h"
#include "platform/os/file.h"

class QrRewriteBatch;
class QrThreadDatabaseLoader;

struct QrThreadRecord {
  os::Seconds time = 0;   // for a record read from a file, local midnight of its date
  QrSubjectText subject;  // a database's record: kept by the database, and valid while it lives
  char mark = 'S';        // 'R' read; anything else counts as skipped
};

// Reads one newsgroup-file line into `record`, whose subject then lies in `line`; false for a
// line that does not match "date<tab>mark<tab>subject" (comment lines included).
bool QrParseThreadRecord(std::string_view line, QrThreadRecord& record);

// Index.TDB: newsgroup names and their file numbers. There is one for the process.
class QrThreadDatabaseIndex {
 public:
  static QrThreadDatabaseIndex& Instance();

  QrThreadDatabaseIndex() = default;
  QrThreadDatabaseIndex(const QrThreadDatabaseIndex&) = delete;
  QrThreadDatabaseIndex& operator=(const QrThreadDatabaseIndex&) = delete;
  ~QrThreadDatabaseIndex();

  // Reads Index.TDB from the thread directory unless that directory was tried already.
  void Load();
  // Writes Index.TDB into the thread directory in force when numbers were handed out, then
  // forgets everything, so that a later use starts from the file again.
  void Save();
  // Forgets everything without writing (for tests that start a new run).
  void Reset();

  // The file name of a newsgroup ("%08d.TDB"), handing out the next number to a name not yet
  // in the index. Only while loaded.
  std::string FileNameOf(const std::string& name);

  std::vector<std::string> names;
  std::vector<std::uint32_t> numbers;
  std::uint32_t counter = 0;
  bool modified = false;
  bool loaded = false;
  bool attempted = false;
  std::string attemptedDirectory;

  // The thread directory went away during the run: one report of `message_id` for
  // `file_name` in it, and the index is inert (as for an unreadable Index.TDB) until the next
  // run, so no other newsgroup reports the same loss.
  void DirectoryLost(unsigned message_id, const std::string& file_name);

  // Adds one entry line of Index.TDB; a line without a tab is skipped.
  void AddEntryLine(std::string_view line);
  // Adds the entries of an Index.TDB read from `file`, from a disk or from memory: its first
  // line is the header. False on a read error.
  bool ReadEntries(os::TextFile& file);
  // Writes the header and one line per entry; false on a write error.
  bool WriteIndexFile(os::TextFile& file) const;

  // A newsgroup file that existed but could not be read is neither read again nor
  // overwritten for the rest of the run: what it holds was never seen.
  void MarkUnreadable(const std::string& file_name) { unreadable_files_.insert(file_name); }
  bool IsUnreadable(const std::string& file_name) const {
    return unreadable_files_.count(file_name) != 0;
  }

  // Whether a newsgroup file may be in the thread directory: false only for a name that the
  // directory's listing, read once per load, does not hold, so that the many newsgroups
  // without a file cost no look at the disk. A listing that could not be read says yes.
  bool MayExist(const std::string& file_name) const;
  // Adds a file this run wrote to the listing.
  void NoteWritten(const std::string& file_name);

 private:
  std::uint32_t PositionOf(const std::string& name) const;
  void ReadIndexFile();
  void ReadListing();

  QrSubjectIndex name_index_;  // first position of each name
  std::set<std::string> unreadable_files_;
  std::set<std::string> listed_files_;  // upper case: Win32 finds names in any case
  bool listing_read_ = false;
};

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
  std::uint32_t Find(std::string_view subject, std::uint32_t folded_hash) const;
  // Adds a record, its subject copied into the database's own keeping.
  void Append(const QrThreadRecord& record, std::uint32_t folded_hash);
  void ReadFile(QrThreadDatabaseLoader* loader);
  void WaitForRewrite() const;
  void FinishRead(bool read, os::ErrorCode error);
  void WriteFile();
  void HandToBatch(QrRewriteBatch& batch, const std::string& path, os::Seconds now);
  static bool WriteRecordLines(os::TextFile& file, const std::vector<QrThreadRecord>& records,
                               os::Seconds now, std::int32_t expiration);
  // Notes a written file in the index, or reports why it could not be written.
  static void FinishWrite(const std::string& file_name, bool written, os::ErrorCode error);

  QrSubjectIndex subject_index_;              // first record of each subject, by its folded hash
  QrArena subjects_;                          // the records' subjects, one piece each
  QrThreadDatabaseLoader* loader_ = nullptr;  // while it reads the file
};

// Reads newsgroup files beside the caller, one after another, so that a summary's next
// newsgroup can be threaded while its database is read. It is done with every file when it
// goes; the databases it reads must be waited for before then.
class QrThreadDatabaseLoader {
 public:
  QrThreadDatabaseLoader();
  QrThreadDatabaseLoader(const QrThreadDatabaseLoader&) = delete;
  QrThreadDatabaseLoader& operator=(const QrThreadDatabaseLoader&) = delete;
  ~QrThreadDatabaseLoader();

  // Reads the records of `file`, open, into `database`.
  void Read(QrThreadDatabase& database, std::unique_ptr<os::TextFile> file);
  // Waits until `database` is read: true when it was, else false with the file's error.
  bool Wait(QrThreadDatabase& database, os::ErrorCode& error);

 private:
  struct Job;

  static void ReadOne(Job& job);
  void Work();

  std::vector<std::unique_ptr<Job>> jobs_;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread worker_;
};
