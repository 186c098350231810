// Removing Nimbrel: the steps of nimbrel-setup /uninstall, run from a copy of the setup program
// in the temporary directory, against the setup toolkit.
#pragma once

#include <string>

#include "setup/PRODUCT.h"
#include "setup/SESSION.h"

namespace setup {

// Asks once, with the two questions about the settings and the thread memory (both kept unless
// ticked), then removes exactly the files the installed list names, the directory when that
// leaves it empty, the Start-menu item (and its group when empty) and the entry among the
// installed programs. While a file stays, everything else stays too, for another try.
class NimbrelUninstall : public SetupSession {
 public:
  // `directory` is where Nimbrel was installed.
  NimbrelUninstall(Toolkit& toolkit, const std::string& directory);

  // Returns the process status, 0 in every outcome.
  int Run();

  // The keys and the group removed, named by the tests.
  std::string settings_key = kSettingsKey;
  std::string company_key = kCompanyKey;
  std::string uninstall_key = kUninstallKey;
  std::string group_name = kGroupName;

 private:
  bool StartUp();
  bool Confirm(bool& go_on);
  bool Remove();
  bool RemoveThreadMemory(const std::string& thread_directory);
  std::string ThreadDirectory();
  std::string Outcome() const;
  std::string WhatIsLeft() const override;

  std::string directory_;
  bool remove_settings_ = false;
  bool remove_memory_ = false;
  // How far the removal got, for saying what a failure or the end leaves.
  enum class Stage { kNotInstalled, kNothingRemoved, kFilesStay, kFilesRemoved, kDone };
  Stage stage_ = Stage::kNothingRemoved;
  bool memory_stays_ = false;
  std::string thread_directory_;
};

}  // namespace setup
