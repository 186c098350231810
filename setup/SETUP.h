// nimbrel-setup's steps: start-up, welcome, destination, copying, program group, the record
// that lets Nimbrel be removed again, shut-down.
#pragma once

#include <windows.h>

#include <string>

#include "setup/SESSION.h"

namespace setup {

// The installer. Run goes through every step against the toolkit and returns the process
// status, which is 0 in every outcome.
class NimbrelSetup : public SetupSession {
 public:
  explicit NimbrelSetup(Toolkit& toolkit) : SetupSession(toolkit) {}
  ~NimbrelSetup() override;

  int Run(const char* command_line);

  const std::string& source_directory() const { return sourceDirectory; }
  const std::string& copy_source_directory() const { return copySourceDirectory; }
  const std::string& destination_directory() const { return destinationDirectory; }

  // The library whose registry functions must be there; tests name a missing one.
  std::string registry_library_name = "ADVAPI32.DLL";
  // The setup program copied beside Nimbrel for removing it later: this program, unless a
  // test names another.
  std::string setup_program_path;

 private:
  bool StartUp(const char* command_line);
  bool LoadRegistryLibrary();
  void FreeRegistryLibrary();
  bool PrepareFrame();
  bool Welcome();
  bool Destination();
  bool AcceptDestination(bool& accepted);
  bool BadPathNotice();
  bool CopyFiles();
  bool CreateProgramGroup();
  bool RecordInstallation();
  bool RegisterForRemoval();
  bool SetPacketCommands();
  bool ConfirmExit();
  std::string WhatIsLeft() const override;
  void ReleaseResources() override { FreeRegistryLibrary(); }

  std::string sourceDirectory;
  std::string copySourceDirectory;
  std::string destinationDirectory;
  int frameHandle = 0;
  // How far the run got, for saying what a failure leaves.
  enum class Stage { kNothingCopied, kCopyUndone, kCopyNotUndone, kCopied };
  Stage stage_ = Stage::kNothingCopied;
  bool earlier_install_ = false;
  HMODULE registry_library_ = nullptr;
  FARPROC registry_functions_[12] = {};
};

}  // namespace setup
