// Keeping the earlier packet beside it while a pack command builds the new one, and settling
// what a pack cut short left behind.
#include "framework/PACKKEEP.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "framework/ASSERT.h"
#include "framework/QRUTIL.h"
#include "platform/os/dirs.h"
#include "platform/os/file.h"
#include "platform/os/fileinfo.h"
#include "resources/messages.h"

namespace {

// "File not found" has the same number on both targets.
constexpr os::ErrorCode kFileNotFound = 2;

// What follows the packet's name in the name of a copy set aside: ".~" and the copy's number.
constexpr char kAsideMark[] = ".~";
constexpr int kMostCopies = 1000;

std::string FileNameOf(const std::string& path) {
  const std::size_t separator = path.find_last_of(std::string("/:") + os::kPathSeparator);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The number of a copy's name ("summary.zip.~3" gives 3); 0 for a name that is no copy.
int CopyNumber(const std::string& name, const std::string& packet_file_name) {
  const std::string mark = packet_file_name + kAsideMark;
  if (name.size() <= mark.size() || !QrSamePathText(name.substr(0, mark.size()), mark)) return 0;
  int number = 0;
  for (std::size_t at = mark.size(); at < name.size(); ++at) {
    if (!std::isdigit(static_cast<unsigned char>(name[at]))) return 0;
    number = number * 10 + (name[at] - '0');
    if (number >= kMostCopies) return 0;
  }
  return number;
}

// Writes the file's contents and its name in its directory through to the disk.
bool SyncToDisk(const std::string& path) {
  os::File file;
  if (!file.Open(path, os::File::Mode::kWrite)) return false;
  const bool synced = file.Sync();
  return file.Close() && synced && os::SyncDirectory(os::DirectoryOf(path));
}

void RemoveCopy(const std::string& copy) {
  if (!os::RemoveFile(copy) && os::LastError() != kFileNotFound)
    QrReportError(os::LastError(), MSG_CANNOT_DELETE_FILE, copy);
}

}  // namespace

bool QrSetAsideEarlierPacket(const QrMethodScope& scope, const std::string& packet_name,
                             std::string& earlier) {
  earlier.clear();
  std::string aside;
  // A name no file of the user's has; the move refuses to replace one all the same.
  for (int n = 1; n < kMostCopies; ++n) {
    aside = packet_name + kAsideMark + std::to_string(n);
    if (!os::FileExists(aside) && !os::DirExists(aside)) break;
  }
  if (os::MoveFileAside(packet_name, aside)) {
    Trace(scope, "earlier packet kept as ", aside);
    earlier = aside;
    return true;
  }
  const os::ErrorCode error = os::LastError();
  if (error == kFileNotFound) return true;
  Trace(scope, "DeleteFile failed for ", packet_name);
  QrReportError(error, MSG_CANNOT_CREATE_PACKET, packet_name);
  return false;
}

void QrPutBackEarlierPacket(const std::string& packet_name, const std::string& earlier) {
  if (earlier.empty()) {
    if (!os::RemoveFile(packet_name) && os::LastError() != kFileNotFound)
      QrReportError(os::LastError(), MSG_CANNOT_DELETE_FILE, packet_name);
    return;
  }
  if (!os::MoveFileReplacing(earlier, packet_name))
    QrReportErrorNaming(os::LastError(), MSG_CANNOT_RESTORE_PACKET, {packet_name, earlier});
}

void QrDropEarlierPacket(const QrMethodScope& scope, const std::string& packet_name,
                         const std::string& earlier) {
  // The system may keep a new file in its cache for a long while, but deletes at once: without
  // the sync, a power cut after the delete finds neither packet.
  if (!SyncToDisk(packet_name)) {
    Trace(scope, "could not write to the disk, earlier packet kept: ", packet_name);
    return;
  }
  Trace(scope, "packet on the disk: ", packet_name);
  if (earlier.empty()) return;
  if (!os::RemoveFile(earlier)) {
    QrReportError(os::LastError(), MSG_CANNOT_DELETE_FILE, earlier);
    return;
  }
  Trace(scope, "earlier packet dropped: ", earlier);
}

std::vector<std::string> QrEarlierPacketCopies(const std::string& packet_name) {
  struct Copy {
    std::string path;
    std::int64_t written;
    int number;
  };
  std::vector<std::string> names;
  if (!os::ListDirectory(os::DirectoryOf(packet_name), names)) return {};
  const std::string packet_file_name = FileNameOf(packet_name);
  std::vector<Copy> copies;
  for (const std::string& name : names) {
    const int number = CopyNumber(name, packet_file_name);
    if (number == 0) continue;
    const std::string path = packet_name + name.substr(packet_file_name.size());
    std::int64_t written = 0;
    if (!os::FileExists(path) || !os::GetModifiedTime(path, written)) continue;
    copies.push_back({path, written, number});
  }
  // The newest packet was set aside last; the highest number was taken last when times agree.
  std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
    return a.written != b.written ? a.written > b.written : a.number > b.number;
  });
  std::vector<std::string> paths;
  for (const Copy& copy : copies) paths.push_back(copy.path);
  return paths;
}

bool QrSettleEarlierPackets(const QrMethodScope& scope, const std::string& packet_name,
                            const std::function<bool(const std::string&)>& sound) {
  std::vector<std::string> copies = QrEarlierPacketCopies(packet_name);
  if (copies.empty()) return false;
  bool put_back = false;
  if (!sound(packet_name)) {
    const auto newest = std::find_if(copies.begin(), copies.end(), sound);
    // Nothing better to put in its place: everything stays for the user to look at.
    if (newest == copies.end()) return false;
    if (!os::MoveFileDurably(*newest, packet_name)) {
      QrReportErrorNaming(os::LastError(), MSG_CANNOT_RESTORE_PACKET, {packet_name, *newest});
      return false;
    }
    Trace(scope, "earlier packet put back from ", *newest);
    QrReportErrorNaming(0, MSG_PACKET_PUT_BACK, {packet_name, *newest});
    copies.erase(newest);
    put_back = true;
  }
  // The packet is whole: the copies of earlier ones are of no more use.
  for (const std::string& copy : copies) {
    Trace(scope, "removing the earlier packet ", copy);
    RemoveCopy(copy);
  }
  return put_back;
}
