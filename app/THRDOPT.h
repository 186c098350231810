// The "Threads" page of the Preferences sheet: the thread settings, whose commit reloads them
// and takes the thread database along when its directory changes.
#pragma once

#include <string>

#include "framework/QRPAGE.h"

class QrThreadOptions : public QrPropertyPage {
  WIN_DECLARE_CLASS(QrThreadOptions);

 public:
  QrThreadOptions();

  // Stores the three values and reloads the thread settings; a changed thread directory
  // takes the database files with it, or stays as it was when they cannot all go.
  void OnOK() override;
  // Refuses a thread directory left empty.
  void DoDataExchange(win::DataExchange& exchange) override;

 private:
  void KeepThreadDirectory(const std::string& old_directory);
};

// Ids of the page's template and controls.
enum : UINT {
  kIdThreadOptions = 108,
  kIdPreselect = 146,
  kIdThreadDirectory = 148,
  kIdExpiration = 149,
};
