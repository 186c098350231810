// Index.TDB: the thread database's newsgroup names and their file numbers, and the thread
// directory's listing.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/SUBJIDX.h"
#include "platform/os/file.h"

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
  // Adds a file this run wrote to the listing; without memory for it the listing no longer
  // rules any file out.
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

// Only a name that is neither a file nor a directory counts as absent; anything else that
// fails to open is reported.
bool QrIsAbsent(const std::string& name);
