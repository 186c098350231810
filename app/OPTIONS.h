// The pages of the Preferences sheet: "Packets" (the commands and file names of the packets)
// and "Threads" (the thread settings, with the move of the thread database).
#pragma once

#include "framework/QRPAGE.h"

class QrPacketOptions : public QrPropertyPage {
  WIN_DECLARE_CLASS(QrPacketOptions);

 public:
  QrPacketOptions();
};

class QrThreadOptions : public QrPropertyPage {
  WIN_DECLARE_CLASS(QrThreadOptions);

 public:
  QrThreadOptions();

  // Stores the three values and reloads the thread settings; a changed thread directory
  // takes the database files with it, or stays as it was when they cannot all go.
  void OnOK() override;

 private:
  void KeepThreadDirectory(const std::string& old_directory);
};

// Ids of the pages' templates and controls.
enum : UINT {
  kIdPacketOptions = 107,
  kIdThreadOptions = 108,
  kIdUnpackCommand = 141,
  kIdPackCommand = 142,
  kIdSummaryFile = 143,
  kIdReplyFile = 144,
  kIdPreselect = 146,
  kIdThreadDirectory = 148,
  kIdExpiration = 149,
  kIdZipFormat = 151,
};
