// nimbrel-setup's steps: start-up, welcome, destination, copying, program group, shut-down.
#pragma once

#include <windows.h>

#include <string>

#include "setup/toolkit/operations.h"

namespace setup {

// How the installer reads a dialog's event: by the sum of its first two characters.
enum class DialogEvent { kContinue, kExit, kCancel, kBack, kOther };
DialogEvent ClassifyEvent(const char* event);

// The installer. Run goes through every step against the toolkit and returns the process
// status, which is 0 in every outcome. Each step returns false once the run has ended (the
// toolkit is shut down by then), and the caller then stops too.
class NimbrelSetup {
 public:
  explicit NimbrelSetup(Toolkit& toolkit) : toolkit_(toolkit) {}
  NimbrelSetup(const NimbrelSetup&) = delete;
  NimbrelSetup& operator=(const NimbrelSetup&) = delete;
  ~NimbrelSetup();

  int Run(const char* command_line);

  const std::string& source_directory() const { return sourceDirectory; }
  const std::string& copy_source_directory() const { return copySourceDirectory; }
  const std::string& destination_directory() const { return destinationDirectory; }

  // The library whose registry functions must be there; tests name a missing one.
  std::string registry_library_name = "ADVAPI32.DLL";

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

  bool RunDialog(int dialog_id, const char* procedure, int help_id, const char* help_procedure,
                 DialogEvent& event, int event_buffer_size = kEventBufferSize);
  bool CloseDialogs(int count);
  bool CloseAllDialogs() { return CloseDialogs(-1); }
  bool DrainMessageQueue();
  bool ReadSymbol(const char* name, char* buffer, int size);
  bool ConfirmExit();
  bool AbortSetup();
  bool Check(bool succeeded) { return succeeded || AbortSetup(); }
  bool End();
  void ShutDown();

  static constexpr int kEventBufferSize = 15;
  static constexpr int kPathBufferSize = 255;

  Toolkit& toolkit_;
  std::string sourceDirectory;
  std::string copySourceDirectory;
  std::string destinationDirectory;
  int frameHandle = 0;
  bool aborting = false;
  bool ended_ = false;
  HMODULE registry_library_ = nullptr;
  FARPROC registry_functions_[12] = {};
};

}  // namespace setup
