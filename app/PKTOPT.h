// The "Packets" page of the Preferences sheet: the commands and file names of the packets.
#pragma once

#include "framework/QRPAGE.h"

class QrPacketOptions : public QrPropertyPage {
  WIN_DECLARE_CLASS(QrPacketOptions);

 public:
  QrPacketOptions();
};

// Ids of the page's template and controls.
enum : UINT {
  kIdPacketOptions = 107,
  kIdUnpackCommand = 141,
  kIdPackCommand = 142,
  kIdSummaryFile = 143,
  kIdReplyFile = 144,
  kIdZipFormat = 151,
};
