// Packets: the external command runner, unpacking and packing, and the ZIP probe.
#include "framework/PACKET.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "framework/ASSERT.h"
#include "framework/PACKKEEP.h"
#include "framework/QRUTIL.h"
#include "framework/SYSINFO.h"
#include "platform/os/clock.h"
#include "platform/os/dirs.h"
#include "platform/os/file.h"
#include "platform/os/fileinfo.h"
#include "platform/os/process.h"
#include "platform/os/settings.h"
#include "platform/strings.h"
#include "platform/msgbox.h"
#include "resources/messages.h"

namespace {

// "File not found" has the same number on both targets.
constexpr os::ErrorCode kFileNotFound = 2;

constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;

const char kSection[] = "Packets";

// Seconds of waiting for a command before the user is asked whether to go on.
constexpr std::int32_t kDefaultWaitLimitSeconds = 300;

std::int32_t ReadZipFormat() {
  std::int32_t zip_format = 1;
  if (!os::ReadSettingInt(kSection, "ZIP Format", zip_format)) zip_format = 1;
  return zip_format;
}

std::string ReadPacketsString(const char* name, const char* fallback) {
  std::string value;
  if (!os::ReadSettingString(kSection, name, value)) return fallback;
  return value;
}

// A packet's bytes already in memory, read as os::File reads a file.
class MemorySource {
 public:
  explicit MemorySource(std::string_view bytes) : rest_(bytes) {}
  bool Read(void* buffer, std::size_t size, std::size_t& got) {
    got = std::min(size, rest_.size());
    if (got > 0) std::memcpy(buffer, rest_.data(), got);
    rest_.remove_prefix(got);
    return true;
  }
  os::ErrorCode error() const { return 0; }

 private:
  std::string_view rest_;
};

// Reads until `size` bytes arrived or the source ended; false on a read failure.
template <typename Source>
bool ReadFully(Source& source, unsigned char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    std::size_t piece = 0;
    if (!source.Read(buffer + got, size - got, piece)) return false;
    if (piece == 0) break;
    got += piece;
  }
  return true;
}

unsigned ReadLittleEndian(const unsigned char* bytes, int count) {
  unsigned value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// Turns the first member's name into the full path that unpacking will produce. A name that
// would land outside the packet's directory comes from outside the program and is refused, so
// a packet can never choose some other file on the disk as the summary.
int AddMemberPath(const std::string& name, std::vector<std::string>& files) {
  if (!IsContainedMemberName(name)) {
    QrReportError(0, MSG_MEMBER_OUTSIDE_PACKET, name);
    return 0;
  }
  std::string full_path;
  if (!os::GetFullPath(name, full_path) || full_path.size() >= os::kMaxPath) {
    QrReportError(os::LastError(), MSG_NO_FULL_PATH, name);
    return 0;
  }
  files.push_back(full_path);
  return 1;
}

// Reads the first local header and its member name from `packet` (a file, or bytes in memory)
// and adds the member's full path to `files`; 1 when it did.
template <typename Source>
int ProbeFirstMember(Source& packet, const std::string& packet_name, int zip_format,
                     std::vector<std::string>& files) {
  int result = 0;
  unsigned char header[kLocalHeaderSize];
  std::size_t got = 0;
  if (!ReadFully(packet, header, sizeof header, got)) {
    QrReportError(packet.error(), MSG_CANNOT_READ_FILE, packet_name);
    got = 0;
  }
  if (got < kLocalHeaderSize || ReadLittleEndian(header, 4) != kLocalHeaderSignature) {
    if (zip_format != 0) QrReportError(0, MSG_NOT_ZIP_FILE, packet_name);
  } else {
    const std::size_t name_length = ReadLittleEndian(header + 26, 2);
    std::vector<unsigned char> name_bytes(name_length);
    if (!ReadFully(packet, name_bytes.data(), name_length, got)) {
      QrReportError(packet.error(), MSG_CANNOT_READ_FILE, packet_name);
      got = 0;
    }
    if (got < name_length) {
      QrReportError(0, MSG_CORRUPT_ZIP_FILE, packet_name);
    } else {
      // The name is text: it ends at a zero byte, as the system would read it.
      const std::string name(
          reinterpret_cast<const char*>(name_bytes.data()),
          std::find(name_bytes.begin(), name_bytes.end(), 0) - name_bytes.begin());
      result = AddMemberPath(name, files);
    }
  }
  return result;
}

// A summary left by an earlier run must not pass for this run's: so it goes before the command
// runs (under Win32s its reappearance also tells when unpacking is done). The packet itself is
// never taken for it. False when it is there and cannot be deleted.
bool DeleteExpectedFile(const QrMethodScope& scope, const std::string& path,
                        const std::string& packet_name) {
  std::string packet_path;
  if (os::GetFullPath(packet_name, packet_path) && QrSamePathText(packet_path, path)) return true;
  Trace(scope, "deleting ", path);
  if (os::RemoveFile(path)) return true;
  const os::ErrorCode error = os::LastError();
  if (error == kFileNotFound) return true;
  QrReportError(error, MSG_CANNOT_DELETE_FILE, path);
  return false;
}

// How long a command is waited for before the user is asked whether to go on waiting.
std::uint32_t WaitLimitMilliseconds() {
  std::int32_t seconds = kDefaultWaitLimitSeconds;
  if (!os::ReadSettingInt(kSection, "Command Wait Limit", seconds) || seconds <= 0)
    seconds = kDefaultWaitLimitSeconds;
  const std::uint64_t milliseconds = static_cast<std::uint64_t>(seconds) * 1000;
  return milliseconds >= os::kNoTimeLimit ? os::kNoTimeLimit - 1
                                          : static_cast<std::uint32_t>(milliseconds);
}

// Retry goes on waiting; so does a box that cannot be shown, as waiting had no limit before.
bool KeepWaiting(const std::string& command_line) {
  const std::string question =
      QrSubstitute(win::LoadStringResource(MSG_KEEP_WAITING), {command_line.c_str()});
  AddMessage(question);
  return win::ShowMessageBox(question, win::kBoxRetryCancel | win::kBoxIconQuestion,
                             MSG_KEEP_WAITING) != win::kAnswerCancel;
}

// Waits for a started command; each time the limit passes, the user may have it stopped.
QrCommandOutcome::State AwaitCommand(os::ProcessHandles& handles, const std::string& command_line,
                                     const QrMethodScope& caller) {
  const std::uint32_t limit = WaitLimitMilliseconds();
  for (;;) {
    const std::uint32_t result = os::WaitForProcess(handles, limit);
    if (result == os::kWaitEnded) return QrCommandOutcome::State::kEnded;
    if (result == os::kWaitFailed) {
      QrReportError(os::LastError(), MSG_WAIT_FAILED, command_line);
      return QrCommandOutcome::State::kWaitFailed;
    }
    if (result != os::kWaitTimedOut) {
      QrAssertFailed(MSG_ASSERTION, "0", __FILE__, 344);
      return QrCommandOutcome::State::kWaitFailed;
    }
    if (KeepWaiting(command_line)) continue;
    Trace(caller, "stopping ", command_line);
    if (!os::EndProcess(handles))
      QrReportError(os::LastError(), MSG_CANNOT_STOP_COMMAND, command_line);
    return QrCommandOutcome::State::kStopped;
  }
}

// Whether what is known of the command's end allows its work to be used. A command that was
// stopped or could not be waited for has been dealt with already; a failing status is reported.
bool CommandSucceeded(const std::string& command_line, const QrCommandOutcome& outcome) {
  switch (outcome.state) {
    case QrCommandOutcome::State::kNotWaited: return true;
    case QrCommandOutcome::State::kEnded:
      if (outcome.exitStatus == 0) return true;
      QrReportErrorNaming(0, MSG_COMMAND_FAILED,
                          {command_line, std::to_string(outcome.exitStatus)});
      return false;
    default: return false;
  }
}

// Whether `path` holds a whole ZIP archive: a local header at its start and the end record at
// its end. An archiver that ignores a full disk still ends with status 0, leaving an empty
// file or one full of holes.
bool IsWholeZip(const std::string& path) {
  constexpr std::size_t kEndRecordSize = 22;
  constexpr std::size_t kTailSize = kEndRecordSize + 0xFFFF;  // the end record and its comment
  os::File file;
  if (!file.Open(path, os::File::Mode::kRead)) return false;
  std::vector<unsigned char> tail;
  std::vector<unsigned char> piece(64 * 1024);
  bool starts_well = false;
  bool first = true;
  std::size_t got = 0;
  while (ReadFully(file, piece.data(), piece.size(), got) && got > 0) {
    if (first) starts_well = got >= 4 && ReadLittleEndian(piece.data(), 4) == kLocalHeaderSignature;
    first = false;
    tail.insert(tail.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    if (tail.size() > kTailSize)
      tail.erase(tail.begin(), tail.end() - static_cast<std::ptrdiff_t>(kTailSize));
    if (got < piece.size()) break;
  }
  file.Close();
  if (!starts_well || tail.size() < kEndRecordSize) return false;
  for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;) {
    if (ReadLittleEndian(&tail[at], 4) == kEndRecordSignature &&
        at + kEndRecordSize + ReadLittleEndian(&tail[at + 20], 2) == tail.size())
      return true;
  }
  return false;
}

// Whether `path` holds a packet worth keeping: there, not empty, and with ZIP Format on a
// whole ZIP archive.
bool IsSoundPacket(const std::string& path) {
  std::uint64_t size = 0;
  os::File file;
  if (!file.Open(path, os::File::Mode::kRead)) return false;
  const bool sized = file.GetSize(size);
  file.Close();
  if (!sized || size == 0) return false;
  return ReadZipFormat() == 0 || IsWholeZip(path);
}

// Whether the pack command left a usable packet; says what is wrong when it did not.
bool PacketWasMade(const std::string& command_line, const std::string& packet_name) {
  if (!os::FileExists(packet_name)) {
    QrReportErrorNaming(0, MSG_PACKET_NOT_MADE, {command_line, packet_name});
    return false;
  }
  if (ReadZipFormat() != 0 && !IsWholeZip(packet_name)) {
    QrReportErrorNaming(0, MSG_PACKET_INCOMPLETE, {command_line, packet_name});
    return false;
  }
  return true;
}

}  // namespace

WIN_DEFINE_CLASS(QrPacket, CObject)

QrPacket::QrPacket(const std::string& packet_name)
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrPacket)), packetName(packet_name) {}

QrPacket::~QrPacket() = default;

std::string QrPacket::GetUnpackCommand() {
  return ReadPacketsString("Unpack Command", "pkunzip -o");
}

std::string QrPacket::GetPackCommand() { return ReadPacketsString("Pack Command", "pkzip"); }

std::string PacketDirectoryOf(const std::string& packet_name) {
  const std::size_t last = packet_name.rfind(os::kPathSeparator);
  if (last == std::string::npos) return ".";
  // A root: the drive alone on Win32 ("C:"); POSIX has no drive, so its root stays "/".
  if (last == 0) return std::string(1, os::kPathSeparator);
  return packet_name.substr(0, last);
}

bool IsContainedMemberName(const std::string& name) {
  if (name.empty()) return true;
  if (name.front() == '/' || name.front() == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  int depth = 0;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return true;
}

bool QrPacket::SpawnCommand(const std::string& command_line, bool wait, const QrMethodScope& caller,
                            QrCommandOutcome* outcome) {
  QrCommandOutcome unused;
  QrCommandOutcome& result = outcome != nullptr ? *outcome : unused;
  result = QrCommandOutcome();
  Trace(caller, "SpawnCommand: ", command_line);
  os::ProcessHandles handles;
  // Under Win32s nothing is waited for here; the caller watches for the file instead.
  if (!os::StartProcess(command_line, wait && !runningUnderWin32s, handles)) {
    const os::ErrorCode error = os::LastError();
    Trace(caller, "CreateProcess failed", std::string());
    QrReportError(error, MSG_CANNOT_RUN_COMMAND, command_line);
    return false;
  }
  Trace(caller, "CreateProcess succeeded", std::string());
  if (runningUnderWin32s) return true;
  if (wait) {
    result.state = AwaitCommand(handles, command_line, caller);
    if (result.state == QrCommandOutcome::State::kEnded &&
        !os::GetExitStatus(handles, result.exitStatus)) {
      QrReportError(os::LastError(), MSG_WAIT_FAILED, command_line);
      result.state = QrCommandOutcome::State::kWaitFailed;
    }
  }
  if (!os::CloseThreadHandle(handles))
    QrReportError(os::LastError(), MSG_CANNOT_CLOSE_THREAD, command_line);
  if (!os::CloseProcessHandle(handles))
    QrReportError(os::LastError(), MSG_CANNOT_CLOSE_PROCESS, command_line);
  return true;
}

void QrPacket::WaitForFinish(const std::string& path) {
  os::Seconds start = os::Now();
  AddMessage("WaitForFinish: " + path);
  while (!os::FindFileEntry(path) && (os::Now() - start) / 60 < 5) os::YieldTimeSlice();
  start = os::Now();
  while (!os::CanOpenFile(path) && (os::Now() - start) / 60 < 1) os::YieldTimeSlice();
  AddMessage("Done waiting, go open " + path);
}

int QrPacket::ProcessZipFile(int zip_format) {
  AddMessage("ProcessZipFile called");
  QrMethodScope scope(*this, "ProcessZipFile");
  os::File packet;
  if (!packet.Open(packetName, os::File::Mode::kRead)) {
    QrReportError(packet.error(), MSG_CANNOT_OPEN_PACKET, packetName);
    return 0;
  }
  AddMessage("packet opened");
  AddMessage(packetName);
  const int result = ProbeFirstMember(packet, packetName, zip_format, files);
  if (!packet.Close()) QrReportError(packet.error(), MSG_CANNOT_CLOSE_FILE, packetName);
  AddMessage("ProcessZipFile done");
  return result;
}

int QrPacket::ProcessZipBytes(std::string_view bytes, int zip_format) {
  MemorySource packet(bytes);
  return ProbeFirstMember(packet, packetName, zip_format, files);
}

std::vector<std::string>& QrPacket::Unpack(bool wait) {
  QrMethodScope scope(*this, "Unpack");
  // The command inherits this directory, so the members land beside the packet.
  QrDirectoryGuard directory(PacketDirectoryOf(packetName));
  const std::int32_t zip_format = ReadZipFormat();
  if (ProcessZipFile(zip_format) == 0) {
    if (zip_format != 0) return files;
    files.push_back("SUMMARY");
  }
  // Under Win32s unpacking goes on all the same, as it always has.
  if (!DeleteExpectedFile(scope, files.front(), packetName) && !runningUnderWin32s) {
    files.clear();
    return files;
  }
  const std::string command = GetUnpackCommand();
  Trace(scope, "unpack_command=", command);
  Trace(scope, "packet_name=", packetName);
  const std::string command_line = os::CommandLineWith(command, {packetName});
  QrCommandOutcome outcome;
  if (!SpawnCommand(command_line, wait, scope, &outcome)) {
    files.clear();
    return files;
  }
  Trace(scope, "Spawn succeeded", std::string());
  // A summary that an archiver failing halfway left behind is not read.
  if (!CommandSucceeded(command_line, outcome)) {
    files.clear();
    return files;
  }
  if (runningUnderWin32s && wait) WaitForFinish(files.back());
  return files;
}

bool QrPacket::SettleEarlierPackets() {
  QrMethodScope scope(*this, "SettleEarlierPackets");
  return SettleEarlierPackets(scope);
}

bool QrPacket::SettleEarlierPackets(const QrMethodScope& scope) {
  return QrSettleEarlierPackets(scope, packetName, IsSoundPacket);
}

bool QrPacket::Pack(const std::vector<std::string>& file_list) {
  QrMethodScope scope(*this, "Pack");
  const std::string command = GetPackCommand();
  Trace(scope, "pack_command=", command);
  Trace(scope, "packet_name=", packetName);
  std::vector<std::string> words = {packetName};
  for (const std::string& file : file_list) {
    words.push_back(file);
    Trace(scope, "adding file ", file);
  }
  SettleEarlierPackets(scope);
  // The pack command adds to an existing archive, so the earlier packet moves out of its way;
  // it goes for good only once the new one is there.
  std::string earlier;
  if (!QrSetAsideEarlierPacket(scope, packetName, earlier)) return false;
  const std::string command_line = os::CommandLineWith(command, words);
  QrCommandOutcome outcome;
  bool made = SpawnCommand(command_line, true, scope, &outcome);
  if (made && runningUnderWin32s) WaitForFinish(packetName);
  made = made && CommandSucceeded(command_line, outcome) && PacketWasMade(command_line, packetName);
  if (made)
    QrDropEarlierPacket(scope, packetName, earlier);
  else
    QrPutBackEarlierPacket(packetName, earlier);
  return made;
}
