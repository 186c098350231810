// Keeping the earlier packet beside it while a pack command builds the new one.
#include "framework/PACKKEEP.h"

#include "framework/ASSERT.h"
#include "platform/os/dirs.h"
#include "resources/messages.h"

namespace {

// "File not found" has the same number on both targets.
constexpr os::ErrorCode kFileNotFound = 2;

}  // namespace

bool QrSetAsideEarlierPacket(const QrMethodScope& scope, const std::string& packet_name,
                             std::string& earlier) {
  earlier.clear();
  std::string aside;
  // A name no file of the user's has; the move refuses to replace one all the same.
  for (int n = 1; n < 1000; ++n) {
    aside = packet_name + ".~" + std::to_string(n);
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

void QrDropEarlierPacket(const std::string& earlier) {
  if (!earlier.empty() && !os::RemoveFile(earlier))
    QrReportError(os::LastError(), MSG_CANNOT_DELETE_FILE, earlier);
}

