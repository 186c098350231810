// Rewriting a file through a temporary file in the same directory.
#include "app/SAFEWRT.h"

#include "platform/os/dirs.h"

namespace {

bool Abandon(os::ErrorCode code, const std::string& temp_path, os::ErrorCode& error) {
  error = code == 0 ? os::kNoErrorCode : code;
  os::RemoveFile(temp_path);
  return false;
}

}  // namespace

bool QrWriteReplacing(const std::string& path, const std::function<bool(os::TextFile&)>& write,
                      os::ErrorCode& error) {
  const std::string temp_path = path + ".tmp";
  os::TextFile file;
  if (!file.Open(temp_path, os::File::Mode::kCreate)) {
    error = file.error();
    return false;
  }
  if (!write(file)) {
    const os::ErrorCode code = file.error();
    file.Close();
    return Abandon(code, temp_path, error);
  }
  if (!file.Close()) return Abandon(file.error(), temp_path, error);
  if (!os::MoveFileReplacing(temp_path, path)) return Abandon(os::LastError(), temp_path, error);
  return true;
}
