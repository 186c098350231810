// Copying the copy list: sizes first, then each file through a temporary name, with the gauge.
#include "setup/toolkit/copylist.h"

#include <commctrl.h>

#include "setup/toolkit/dialogs.h"
#include "setup/toolkit/operations.h"
#include "setup/toolkit/resource_ids.h"
#include "setup/toolkit/texts.h"

namespace setup {
namespace {

const DWORD kChunkSize = 64 * 1024;
const int kGaugeSteps = 1000;

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

bool FileSize(const std::string& path, std::uint64_t& size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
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
  bool Close() {
    if (!valid()) return true;
    const bool closed = ::CloseHandle(handle_) != FALSE;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

}  // namespace

// The gauge and the billboards during one copy.
class CopyProgress {
 public:
  CopyProgress(const CopyList& list, HWND frame, std::uint64_t total)
      : list_(list), frame_(frame), total_(total > 0 ? total : 1) {}
  CopyProgress(const CopyProgress&) = delete;
  CopyProgress& operator=(const CopyProgress&) = delete;
  ~CopyProgress();

  void Show();
  void StartFile(const std::string& name);
  // Counts `bytes` more as copied and lets the windows paint; false when asked to quit.
  bool Advance(std::uint64_t bytes);
  HWND window() const { return gauge_ != nullptr ? gauge_ : frame_; }

 private:
  void ShowBillboardFor(double share);

  const CopyList& list_;
  HWND frame_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  HWND gauge_ = nullptr;
  HWND billboard_ = nullptr;
  std::size_t billboard_index_ = SIZE_MAX;
};

CopyProgress::~CopyProgress() {
  if (billboard_ != nullptr) ::DestroyWindow(billboard_);
  if (gauge_ != nullptr) ::DestroyWindow(gauge_);
  if (frame_ != nullptr) ::EnableWindow(frame_, TRUE);
}

void CopyProgress::Show() {
  if (frame_ != nullptr) ::EnableWindow(frame_, FALSE);
  ShowBillboardFor(0);
  gauge_ = Dialogs::CreateModeless(frame_, IDD_GAUGE);
  if (gauge_ == nullptr) return;
  POINT place = list_.gauge_position_;
  if (frame_ != nullptr) ::ClientToScreen(frame_, &place);
  ::SetWindowPos(gauge_, HWND_TOP, place.x, place.y, 0, 0, SWP_NOSIZE);
  ::SendDlgItemMessageA(gauge_, IDC_GAUGE_BAR, PBM_SETRANGE32, 0, kGaugeSteps);
  ::ShowWindow(gauge_, SW_SHOWNA);
  Advance(0);
}

void CopyProgress::StartFile(const std::string& name) {
  if (gauge_ == nullptr) return;
  ::SetDlgItemTextA(gauge_, IDC_GAUGE_FILE, FormatText(IDS_GAUGE_COPYING, name).c_str());
}

bool CopyProgress::Advance(std::uint64_t bytes) {
  done_ += bytes;
  const double share = static_cast<double>(done_) / static_cast<double>(total_);
  ShowBillboardFor(share);
  if (gauge_ != nullptr) {
    ::SendDlgItemMessageA(gauge_, IDC_GAUGE_BAR, PBM_SETPOS,
                          static_cast<WPARAM>(share * kGaugeSteps), 0);
    const std::string percent = std::to_string(static_cast<int>(share * 100)) + "%";
    ::SetDlgItemTextA(gauge_, IDC_GAUGE_PERCENT, percent.c_str());
  }
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return true;
}

// Each billboard takes its share of the copy by its ticks.
void CopyProgress::ShowBillboardFor(double share) {
  int all_ticks = 0;
  for (const auto& billboard : list_.billboards_) all_ticks += billboard.ticks;
  if (all_ticks <= 0) return;
  std::size_t index = 0;
  for (int ticks = list_.billboards_[0].ticks;
       index + 1 < list_.billboards_.size() && share * all_ticks >= ticks;
       ticks += list_.billboards_[++index].ticks) {
  }
  if (index == billboard_index_) return;
  if (billboard_ != nullptr) ::DestroyWindow(billboard_);
  billboard_ = Dialogs::CreateModeless(frame_, list_.billboards_[index].dialog_id);
  billboard_index_ = index;
  if (billboard_ != nullptr) ::ShowWindow(billboard_, SW_SHOWNA);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool MakeDirectories(const std::string& directory) {
  if (directory.empty() || directory.back() == ':') return true;
  const DWORD attributes = ::GetFileAttributesA(directory.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (!MakeDirectories(DirectoryOf(directory))) return false;
  return ::CreateDirectoryA(directory.c_str(), nullptr) != FALSE ||
         ::GetLastError() == ERROR_ALREADY_EXISTS;
}

bool CopyList::AddSection(const Inf& inf, const std::string& section,
                          const std::string& source_directory,
                          const std::string& destination_directory) {
  const std::vector<std::string>* files = inf.Section(section);
  if (files == nullptr) return false;
  for (const std::string& file : *files)
    entries_.push_back({source_directory + file, destination_directory + file});
  return true;
}

bool CopyList::AddBillboard(int dialog_id, int ticks) {
  if (ticks <= 0 || ::FindResourceA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(dialog_id),
                                    reinterpret_cast<LPCSTR>(RT_DIALOG)) == nullptr)
    return false;
  billboards_.push_back({dialog_id, ticks});
  return true;
}

namespace {

// Copies one file through a temporary file beside its place; says what failed, if anything.
int CopyOneFile(const CopyEntry& entry, CopyProgress& progress) {
  const std::string directory = DirectoryOf(entry.destination);
  if (!MakeDirectories(directory)) {
    ShowSetupError(progress.window(), FormatText(IDS_COPY_CANNOT_MAKE_DIRECTORY, directory,
                                                 SystemErrorText(::GetLastError())));
    return kCopyCannotWrite;
  }
  Handle source(::CreateFileA(entry.source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!source.valid()) {
    ShowSetupError(progress.window(), FormatText(IDS_COPY_CANNOT_READ, entry.source,
                                                 SystemErrorText(::GetLastError())));
    return kCopyCannotRead;
  }
  char temp_path[MAX_PATH];
  if (::GetTempFileNameA(directory.c_str(), "nst", 0, temp_path) == 0) {
    ShowSetupError(progress.window(), FormatText(IDS_COPY_CANNOT_WRITE, entry.destination,
                                                 SystemErrorText(::GetLastError())));
    return kCopyCannotWrite;
  }
  progress.StartFile(NameOf(entry.destination));
  int result = kCopyDone;
  DWORD error = 0;
  {
    Handle temp(::CreateFileA(temp_path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    static char chunk[kChunkSize];
    DWORD read = 0;
    if (!temp.valid()) result = kCopyCannotWrite;
    while (result == kCopyDone) {
      if (!::ReadFile(source.get(), chunk, kChunkSize, &read, nullptr)) {
        result = kCopyCannotRead;
        break;
      }
      if (read == 0) break;
      DWORD written = 0;
      if (!::WriteFile(temp.get(), chunk, read, &written, nullptr) || written != read) {
        result = kCopyCannotWrite;
        break;
      }
      if (!progress.Advance(read)) result = kCopyInterrupted;
    }
    FILETIME written_at;
    if (result == kCopyDone && ::GetFileTime(source.get(), nullptr, nullptr, &written_at))
      ::SetFileTime(temp.get(), nullptr, nullptr, &written_at);
    error = ::GetLastError();
    if (result == kCopyDone && !temp.Close()) {
      result = kCopyCannotWrite;
      error = ::GetLastError();
    }
  }
  if (result == kCopyDone &&
      !::MoveFileExA(temp_path, entry.destination.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    result = kCopyCannotWrite;
    error = ::GetLastError();
  }
  if (result != kCopyDone) {
    ::DeleteFileA(temp_path);
    if (result != kCopyInterrupted)
      ShowSetupError(
          progress.window(),
          FormatText(result == kCopyCannotRead ? IDS_COPY_CANNOT_READ : IDS_COPY_CANNOT_WRITE,
                     result == kCopyCannotRead ? entry.source : entry.destination,
                     SystemErrorText(error)));
  }
  return result;
}

}  // namespace

int CopyList::Copy(HWND frame) {
  std::uint64_t total = 0;
  for (const CopyEntry& entry : entries_) {
    std::uint64_t size = 0;
    if (!FileSize(entry.source, size)) {
      ShowSetupError(frame, FormatText(IDS_COPY_SOURCE_MISSING, entry.source));
      billboards_.clear();
      return kCopySourceMissing;
    }
    total += size;
  }
  int result = kCopyDone;
  {
    CopyProgress progress(*this, frame, total);
    progress.Show();
    for (const CopyEntry& entry : entries_) {
      result = CopyOneFile(entry, progress);
      if (result != kCopyDone) break;
    }
  }
  billboards_.clear();
  return result;
}

}  // namespace setup
