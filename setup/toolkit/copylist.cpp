// Copying the copy list: sizes first, then every file beside its place with the gauge, then all
// of them into their places together.
#include "setup/toolkit/copylist.h"

#include <cctype>
#include <cstdint>

#include "setup/toolkit/operations.h"
#include "setup/toolkit/resource_ids.h"
#include "setup/toolkit/staging.h"
#include "setup/toolkit/texts.h"

namespace setup {
namespace {

// Copies the listed files in an order that lets a failure be undone. Copy measures the sources,
// stages each file under another name beside its destination, and has StagedCopy put them in place
// only once all are staged. The first error travels as a CopyFailure from CopyBytes through
// StageOneFile to Copy, which reports it and rolls back. Files and billboards must be added before
// Copy; it drops the billboards whatever the outcome, but keeps the file entries.
const DWORD kChunkSize = 64 * 1024;

bool FileSize(const std::string& path, std::uint64_t& size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  // The high half counts units of 4 GiB: high 1 and low 5 make 4294967301 bytes.
  size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

// Compares the text without regard to case, as Windows treats file names. Nothing is resolved, so
// two spellings of one place, such as a short and a long name, count as different.
bool SamePath(const std::string& one, const std::string& other) {
  if (one.size() != other.size()) return false;
  for (std::size_t i = 0; i < one.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(one[i])) !=
        std::tolower(static_cast<unsigned char>(other[i])))
      return false;
  return true;
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Returns the result because a write error may show only on closing. The handle is marked
  // invalid even when closing fails, so the destructor does not close it a second time.
  bool Close() {
    if (!valid()) return true;
    const bool closed = ::CloseHandle(handle_) != FALSE;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// What went wrong with one file: the result, the path to name and the failed call's code.
struct CopyFailure {
  int result = kCopyDone;
  std::string path;
  DWORD error = 0;
  // The message's resource id; 0 keeps Report silent, as when the copy is interrupted.
  UINT text = 0;
};

CopyFailure Failed(int result, UINT text, const std::string& path, DWORD error) {
  return {result, path, error, text};
}

// Copies the bytes of `source` into a new file at `path`, with its time, flushed to the disk.
CopyFailure CopyBytes(const CopyEntry& entry, HANDLE source, const std::string& path,
                      CopyProgress& progress) {
  // CREATE_ALWAYS empties a file already at this path. Failures to write name the entry's
  // destination, not this working path.
  Handle target(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!target.valid())
    return Failed(kCopyCannotWrite, IDS_COPY_CANNOT_WRITE, entry.destination, ::GetLastError());
  // Static, so 64 KiB stay off the stack; two calls of CopyBytes must therefore not run at the
  // same time.
  static char chunk[kChunkSize];
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(source, chunk, kChunkSize, &read, nullptr))
      return Failed(kCopyCannotRead, IDS_COPY_CANNOT_READ, entry.source, ::GetLastError());
    // A successful read of zero bytes is the end of the file.
    if (read == 0) break;
    DWORD error = 0;
    if (!WriteAll(target.get(), chunk, read, error))
      return Failed(kCopyCannotWrite, IDS_COPY_CANNOT_WRITE, entry.destination, error);
    if (!progress.Advance(read)) return Failed(kCopyInterrupted, 0, entry.destination, 0);
  }
  FILETIME written_at;
  // Set after the last write, which would otherwise change the time again. Failing to carry the
  // time over does not fail the copy.
  if (::GetFileTime(source, nullptr, nullptr, &written_at))
    ::SetFileTime(target.get(), nullptr, nullptr, &written_at);
  // On the disk before it takes its place: a copy that reports success must be whole.
  if (!::FlushFileBuffers(target.get()) || !target.Close())
    return Failed(kCopyCannotWrite, IDS_COPY_CANNOT_WRITE, entry.destination, ::GetLastError());
  return {};
}

// Writes one file whole beside its place.
CopyFailure StageOneFile(const CopyEntry& entry, StagedCopy& staged, CopyProgress& progress) {
  const std::string directory = DirectoryOf(entry.destination);
  DWORD error = 0;
  if (!staged.MakeDirectories(directory, error))
    return Failed(kCopyCannotWrite, IDS_COPY_CANNOT_MAKE_DIRECTORY, directory, error);
  const DWORD attributes = ::GetFileAttributesA(entry.destination.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so it is ruled out before a bit is tested;
  // otherwise a destination that does not exist yet would look like a directory.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return Failed(kCopyCannotWrite, IDS_COPY_CANNOT_WRITE, entry.destination, ERROR_ALREADY_EXISTS);
  // A file the user made read-only is one that setup must not replace behind their back.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return Failed(kCopyCannotWrite, IDS_COPY_READ_ONLY, entry.destination, 0);
  Handle source(::CreateFileA(entry.source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!source.valid())
    return Failed(kCopyCannotRead, IDS_COPY_CANNOT_READ, entry.source, ::GetLastError());
  progress.StartFile(NameOf(entry.destination));
  const std::string path = NewFilePath(entry.destination);
  const CopyFailure failure = CopyBytes(entry, source.get(), path, progress);
  if (failure.result != kCopyDone) {
    // The partial file was not added to `staged`, so it is removed here and not left to RollBack.
    // CopyBytes has closed its handle by now; while open without sharing, the file could not be
    // deleted.
    RemoveFile(path);
    return failure;
  }
  staged.AddStaged(entry.destination);
  return {};
}

void Report(HWND owner, const CopyFailure& failure) {
  if (failure.text == 0) return;
  ShowSetupError(owner, FormatText(failure.text, failure.path, SystemErrorText(failure.error)));
}

}  // namespace

bool CopyList::AddSection(const Inf& inf, const std::string& section,
                          const std::string& source_directory,
                          const std::string& destination_directory) {
  const std::vector<std::string>* files = inf.Section(section);
  if (files == nullptr) return false;
  // Names are joined as they are, so both directories must already end in a backslash.
  for (const std::string& file : *files)
    AddFile(source_directory + file, destination_directory + file);
  return true;
}

// A place is filled once: a file listed again keeps its first source.
bool CopyList::AddFile(const std::string& source, const std::string& destination) {
  if (source.empty() || destination.empty()) return false;
  for (const CopyEntry& entry : entries_)
    if (SamePath(entry.destination, destination)) return true;
  entries_.push_back({source, destination});
  return true;
}

bool CopyList::AddBillboard(int dialog_id, int ticks) {
  // The dialog must be a resource of the running program itself, and a billboard needs at least
  // one tick.
  if (ticks <= 0 || ::FindResourceA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(dialog_id),
                                    reinterpret_cast<LPCSTR>(RT_DIALOG)) == nullptr)
    return false;
  billboards_.push_back({dialog_id, ticks});
  return true;
}

int CopyList::Copy(HWND frame) {
  copied_.clear();
  std::uint64_t total = 0;
  // Every source is checked before anything is written, so a missing one ends the copy with no
  // destination touched. The sum becomes the gauge's total.
  for (const CopyEntry& entry : entries_) {
    std::uint64_t size = 0;
    if (!FileSize(entry.source, size)) {
      ShowSetupError(frame, FormatText(IDS_COPY_SOURCE_MISSING, entry.source));
      billboards_.clear();
      return kCopySourceMissing;
    }
    total += size;
  }
  for (const CopyEntry& entry : entries_) ClearLeftovers(entry.destination);
  StagedCopy staged;
  CopyFailure failure;
  std::string not_restored;
  bool restored = true;
  {
    CopyProgress progress(billboards_, gauge_position_, frame, total);
    progress.Show();
    for (const CopyEntry& entry : entries_) {
      failure = StageOneFile(entry, staged, progress);
      if (failure.result != kCopyDone) break;
    }
    // PlaceAll supplies only the path and the error code, so the result and the message are filled
    // in here for the common failure branch below.
    if (failure.result == kCopyDone && !staged.PlaceAll(failure.path, failure.error)) {
      failure.result = kCopyCannotWrite;
      failure.text = IDS_COPY_CANNOT_WRITE;
    }
    if (failure.result != kCopyDone) {
      Report(progress.window(), failure);
      // Done inside the block, while the progress window still exists to own the error messages.
      restored = staged.RollBack(not_restored);
      if (!restored)
        ShowSetupError(progress.window(), FormatText(IDS_COPY_NOT_RESTORED, not_restored));
    }
  }
  billboards_.clear();
  // A failed rollback outranks the first error: the caller gets kCopyNotRestored and can tell a
  // mixed directory from one put back as it was.
  if (failure.result != kCopyDone) return restored ? failure.result : kCopyNotRestored;
  staged.Finish();
  // Reached only on success; since the list is cleared at the start, it stays empty after a failed
  // copy.
  for (const CopyEntry& entry : entries_) copied_.push_back(entry.destination);
  return kCopyDone;
}

}  // namespace setup
