// Index.TDB: the thread database's newsgroup names and their file numbers, and the thread
// directory's listing.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/SUBJIDX.h"
#include "platform/os/file.h"

// The index's file name in the thread directory: the file that makes a directory hold a thread
// memory of its own.
constexpr const char kThreadIndexFileName[] = "Index.TDB";

// Index.TDB: newsgroup names and their file numbers. There is one for the process.
//
// Every numbered file in the thread directory is in Index.TDB on the disk, whenever the program
// stops: a number is never handed out while a file of that number exists, and Index.TDB is
// written, and on the disk, before the first newsgroup file whose number it alone holds.
class QrThreadDatabaseIndex {
 public:
  // The numbers a newsgroup file may have: eight digits, as its name gives them.
  static constexpr std::uint32_t kLowestNumber = 1;
  static constexpr std::uint32_t kHighestNumber = 99999999;

  static QrThreadDatabaseIndex& Instance();

  QrThreadDatabaseIndex() = default;
  QrThreadDatabaseIndex(const QrThreadDatabaseIndex&) = delete;
  QrThreadDatabaseIndex& operator=(const QrThreadDatabaseIndex&) = delete;
  ~QrThreadDatabaseIndex();

  // Reads Index.TDB from the thread directory unless that directory was tried already. A
  // directory other than the last one is read from an empty index: two databases never mix.
  void Load();
  // Writes Index.TDB, on the disk, into the directory it was read from, when it holds numbers
  // that the file does not; false when that failed (reported once per load, as 57423).
  bool Flush();
  // At the end of the program: Flush, then forget everything, so that a later use starts from
  // the file again.
  void Save();
  // Forgets everything without writing (for tests that start a new run).
  void Reset();

  // The file name of a newsgroup ("%08d.TDB"), handing out the next free number to a name not
  // yet in the index; empty when no number is left (reported once per load). Only while loaded.
  std::string FileNameOf(const std::string& name);
  // Before a newsgroup file is written: true once its number is in Index.TDB on the disk
  // (written now if it was not), false when Index.TDB could not be written, and then the file
  // must not be written either.
  bool EnsureInFile(const std::string& file_name);

  std::vector<std::string> names;
  std::vector<std::uint32_t> numbers;
  std::uint32_t counter = 0;  // the highest number read or handed out
  bool modified = false;      // numbers were handed out that Index.TDB does not hold yet
  bool loaded = false;
  bool attempted = false;
  std::string attemptedDirectory;

  // The thread directory went away during the run: one report of `message_id` for
  // `file_name` in it, and the index is inert (as for an unreadable Index.TDB) until the next
  // run, so no other newsgroup reports the same loss.
  void DirectoryLost(unsigned message_id, const std::string& file_name);

  // Adds one line of Index.TDB after its header. A line whose number is unreadable, outside
  // kLowestNumber to kHighestNumber or held by an earlier line is kept as it stands, to be
  // written back so, and never used; an empty line holds nothing and goes.
  void AddEntryLine(std::string_view line);
  // Adds the entries of an Index.TDB read from `file`, from a disk or from memory: its first
  // line is the header. False on a read error.
  bool ReadEntries(os::TextFile& file);
  // Writes the header and one line per entry, the kept lines where they stood; false on a
  // write error.
  bool WriteIndexFile(os::TextFile& file) const;
  // The lines read that are kept and not used, in file order.
  std::vector<std::string> KeptLines() const;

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
  // A line of the file that is not used, and how many entries came before it.
  struct KeptLine {
    std::size_t after_entries;
    std::string text;
  };

  std::uint32_t PositionOf(const std::string& name) const;
  bool IsUsableNumber(std::string_view text, std::uint32_t& number) const;
  std::uint32_t NextFreeNumber() const;
  void ReadIndexFile();
  void ReportKeptLines() const;
  void ReadListing();
  void Forget();

  QrSubjectIndex name_index_;  // first position of each name
  std::unordered_set<std::uint32_t> held_numbers_;
  std::vector<KeptLine> kept_lines_;
  std::set<std::string> unwritten_files_;  // numbered since Index.TDB was last written
  std::set<std::string> unreadable_files_;
  std::set<std::string> listed_files_;  // upper case: Win32 finds names in any case
  bool listing_read_ = false;
  bool write_failure_reported_ = false;
  bool numbers_out_reported_ = false;
};

// Only a name that is neither a file nor a directory counts as absent; anything else that
// fails to open is reported.
bool QrIsAbsent(const std::string& name);
