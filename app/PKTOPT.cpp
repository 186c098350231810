// The Packets page: five entries, read by their users from the store each time they are used.
#include "app/PKTOPT.h"

WIN_DEFINE_CLASS(QrPacketOptions, QrPropertyPage)

namespace {

const char kPackets[] = "Packets";

}  // namespace

QrPacketOptions::QrPacketOptions()
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrPacketOptions)), QrPropertyPage(kIdPacketOptions) {
  AddTextOption(kIdPackCommand, kPackets, "Pack Command", "pkzip -m");
  AddTextOption(kIdUnpackCommand, kPackets, "Unpack Command", "pkunzip");
  AddTextOption(kIdSummaryFile, kPackets, "Summary File", "summary.zip");
  AddTextOption(kIdReplyFile, kPackets, "Reply File", "reply.zip");
  AddCheckOption(kIdZipFormat, kPackets, "ZIP Format", 1);
}
