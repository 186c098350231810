// The toolkit's operations beyond copying: the list of installed files, removing them again,
// the registry values, and removing the program item.
#include "setup/toolkit/win32_toolkit.h"

#include "setup/toolkit/filelist.h"
#include "setup/toolkit/progman.h"
#include "setup/toolkit/registry.h"
#include "setup/toolkit/removal.h"
#include "setup/toolkit/resource_ids.h"
#include "setup/toolkit/texts.h"

namespace setup {
namespace {

// Records what a copy installed, removes it again and handles the registry values and program
// items that go with it. FWriteFileList turns the copy list's results into a list on disk, and
// GrcRemoveFilesInList later works from such a list. Removals report their first failure in a box
// and also return the code, while registry and program item calls report by result alone.
bool Given(const char* text) { return text != nullptr && text[0] != '\0'; }

}  // namespace

bool Win32Toolkit::FAddFileToCopyList(const char* source, const char* destination) {
  return Given(source) && Given(destination) && copy_list_.AddFile(source, destination);
}

long Win32Toolkit::KbCopiedSize() {
  // Summed in 64 bits, as the total may pass 4 GB before it is divided.
  unsigned long long bytes = 0;
  for (const std::string& file : copy_list_.copied()) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A file that is gone or cannot be queried adds nothing and does not stop the count.
    if (::GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data))
      bytes += (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  // Rounds up to whole kilobytes: 0 bytes give 0, 1 and 1024 give 1, 1025 gives 2.
  return static_cast<long>((bytes + 1023) / 1024);
}

bool Win32Toolkit::FWriteFileList(const char* path) {
  if (!Given(path)) return false;
  // Names are stored relative to the list's own directory; a file for which RelativePath gives
  // nothing is left out.
  const std::string base = WithBackslash(DirectoryOf(path));
  std::vector<std::string> copied;
  for (const std::string& file : copy_list_.copied())
    if (const std::string relative = RelativePath(file, base); !relative.empty())
      copied.push_back(relative);
  // Files an earlier install put here stay listed, so that removing Nimbrel removes them too.
  std::vector<std::string> earlier;
  if (IsFile(path)) ReadFileList(path, earlier);
  if (WriteFileList(path, MergedFileList(earlier, copied))) return true;
  ShowSetupError(frame_.hwnd(),
                 FormatText(IDS_COPY_CANNOT_WRITE, path, SystemErrorText(::GetLastError())));
  return false;
}

int Win32Toolkit::GrcRemoveFilesInList(const char* path) {
  // Refused without a box, as there is no path to name in one.
  if (!Given(path)) return kRemoveNoList;
  const Removal removal = RemoveFilesInList(path);
  // The two failures differ only in their text. The error code comes from the result, not from
  // GetLastError, which later calls may have changed by now.
  if (removal.result == kRemoveNoList)
    ShowSetupError(frame_.hwnd(), FormatText(IDS_LIST_CANNOT_READ, removal.failed,
                                             SystemErrorText(removal.error)));
  else if (removal.result != kRemoveDone)
    ShowSetupError(frame_.hwnd(),
                   FormatText(IDS_CANNOT_REMOVE, removal.failed, SystemErrorText(removal.error)));
  return removal.result;
}

int Win32Toolkit::GrcRemoveFiles(const char* directory, const char* pattern) {
  // An empty directory or pattern counts as a failure and never reaches the removal.
  if (!Given(directory) || !Given(pattern)) return kRemoveIncomplete;
  const Removal removal = RemoveMatchingFiles(directory, pattern);
  if (removal.result != kRemoveDone)
    ShowSetupError(frame_.hwnd(),
                   FormatText(IDS_CANNOT_REMOVE, removal.failed, SystemErrorText(removal.error)));
  return removal.result;
}

int Win32Toolkit::CbGetRegValue(const char* key, const char* name, char* buffer, int buffer_size) {
  std::string value;
  // An empty value gives 0 and an unreadable one -1, so the caller can tell them apart. The buffer
  // is emptied in the second case too, so that no earlier text is taken for the value.
  if (!Given(key) || name == nullptr || !ReadRegistryText(key, name, value)) {
    CopyText("", buffer, buffer_size);
    return -1;
  }
  return CopyText(value, buffer, buffer_size);
}

bool Win32Toolkit::FSetRegValue(const char* key, const char* name, const char* value) {
  // The name may be empty, which in the registry means a key's default value; the key may not.
  return Given(key) && name != nullptr && value != nullptr && WriteRegistryText(key, name, value);
}

bool Win32Toolkit::FSetRegNumber(const char* key, const char* name, DWORD value) {
  return Given(key) && name != nullptr && WriteRegistryNumber(key, name, value);
}

bool Win32Toolkit::FDeleteRegKey(const char* key, bool only_if_empty) {
  // Stops an empty key path before either deletion is chosen.
  if (!Given(key)) return false;
  return only_if_empty ? DeleteRegistryKeyIfEmpty(key) : DeleteRegistryTree(key);
}

bool Win32Toolkit::FRemoveProgManItem(const char* group, const char* item) {
  // Only null is refused here; an empty name is passed on, unlike in the calls that use Given.
  return group != nullptr && item != nullptr && RemoveProgramItem(group, item);
}

bool Win32Toolkit::FRemoveProgManGroup(const char* group) {
  return group != nullptr && RemoveProgramGroup(group);
}

}  // namespace setup
