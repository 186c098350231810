// The outgoing reply packet: its "REPLIES" index, packing at program end, and the notice.
#include "framework/SOUP.h"

#include <new>

#include "framework/ASSERT.h"
#include "framework/PACKET.h"
#include "framework/QRUTIL.h"
#include "platform/msgbox.h"
#include "platform/os/dirs.h"
#include "platform/os/settings.h"
#include "platform/strings.h"
#include "resources/messages.h"

namespace {

const char kIndexLineEnd[] = "\tmail\tun\t1\n";

// A reply processor looks each prefix up as a file inside the packet, and the packer stores the
// message files without their directories: so the prefix is the bare name of the file.
std::string IndexPrefix(const std::string& path_stem) {
  const std::size_t last = path_stem.find_last_of("/\\");
  return last == std::string::npos ? path_stem : path_stem.substr(last + 1);
}

void ShowOutgoingNotice(const std::string& reply_file) {
  const std::string message =
      QrSubstitute(win::LoadStringResource(MSG_OUTGOING_MESSAGES), {reply_file.c_str()});
  if (win::ShowMessageBox(message, win::kBoxOk | win::kBoxIconInformation, MSG_OUTGOING_MESSAGES) ==
      win::kAnswerNone)
    QrAssertFailed(MSG_ASSERTION, "AfxMessageBox(message, 0x00000000L | 0x00000040L, 57424)",
                   __FILE__, 144);
}

}  // namespace

QrSoupPacketOutgoing* theOutgoingPacket = nullptr;
std::string latestSummaryFolder;

WIN_DEFINE_CLASS(QrSoupPacket, CObject)
WIN_DEFINE_CLASS(QrSoupPacketOutgoing, QrSoupPacket)

QrSoupPacket::QrSoupPacket() : QrTrackedObject(WIN_RUNTIME_CLASS(QrSoupPacket)) {}

QrSoupPacket::~QrSoupPacket() = default;

void QrSoupPacket::AddFile(const std::string& path) { files.push_back(path); }

QrSoupPacketOutgoing::QrSoupPacketOutgoing()
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrSoupPacketOutgoing)) {}

QrSoupPacketOutgoing::~QrSoupPacketOutgoing() {
  if (files.empty()) return;
  const std::string index_path = GetSoupTempDirectory() + "REPLIES";
  os::File index;
  if (!index.Open(index_path, os::File::Mode::kCreate)) {
    QrReportError(index.error(), MSG_CANNOT_CREATE_REPLY_INDEX, index_path);
    return;
  }
  for (std::string& entry : files) {
    const std::string line = IndexPrefix(entry) + kIndexLineEnd;
    if (!index.Write(line.data(), line.size()))
      QrReportError(index.error(), MSG_CANNOT_WRITE_STRING, index_path);
    entry += ".MSG";
  }
  if (!index.Close()) QrReportError(index.error(), MSG_CANNOT_CLOSE_FILE, index_path);

  const std::string reply_file = GetReplyFilePath();
  files.push_back(index_path);
  QrPacket packet(reply_file);
  if (packet.Pack(files)) ShowOutgoingNotice(reply_file);
}

// With memory exhausted past the reserve the program runs on without a reply packet, as after
// a cancelled close; the packet code expects an empty pointer.
void CreateOutgoingPacket() {
  try {
    theOutgoingPacket = new QrSoupPacketOutgoing;
  } catch (const std::bad_alloc&) {
    theOutgoingPacket = nullptr;
  }
}

void DestroyOutgoingPacket() {
  // Emptied first: finishing the packet may show boxes, and nothing may reach it meanwhile.
  QrSoupPacketOutgoing* packet = theOutgoingPacket;
  theOutgoingPacket = nullptr;
  delete packet;
}

std::string GetReplyFileName() {
  std::string value;
  if (!os::ReadSettingString("Packets", "Reply File", value)) return "reply.zip";
  return value;
}

std::string GetReplyFilePath() {
  std::string name = GetReplyFileName();
  if (name.empty()) name = "reply.zip";
  if (os::IsRelativePath(name)) {
    const std::string folder =
        latestSummaryFolder.empty() ? GetHomeDirectory() : latestSummaryFolder;
    name = os::JoinPath(folder, name);
  }
  std::string full_path;
  return os::GetFullPath(name, full_path) ? full_path : name;
}

std::string GetSoupTempDirectory() {
  std::string dir;
  if (!os::GetTempDir(dir) || dir.empty()) {
    dir = GetHomeDirectory();
    AddMessage("No temporary directory; using the home directory " + dir);
  }
  if (dir.back() != os::kPathSeparator) dir += os::kPathSeparator;
  return dir;
}
