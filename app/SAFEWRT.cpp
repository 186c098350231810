// Rewriting a file through a temporary file in the same directory.
#include "app/SAFEWRT.h"

#include "platform/os/dirs.h"

namespace {

bool Abandon(QrRewriteStep step, os::ErrorCode code, const std::string& temp_path,
             os::ErrorCode& error, QrRewriteStep* failed_step) {
  error = code == 0 ? os::kNoErrorCode : code;
  if (failed_step != nullptr) *failed_step = step;
  os::RemoveFile(temp_path);
  return false;
}

}  // namespace

bool QrWriteReplacing(const std::string& path, const std::function<bool(os::TextFile&)>& write,
                      os::ErrorCode& error, QrRewriteStep* failed_step) {
  const std::string temp_path = path + ".tmp";
  os::TextFile file;
  if (!file.Open(temp_path, os::File::Mode::kCreate)) {
    error = file.error();
    if (failed_step != nullptr) *failed_step = QrRewriteStep::kCreate;
    return false;
  }
  // The new file is on the disk before it takes the old one's name: otherwise a crash of the
  // system soon after could leave the name on an empty or short file, and the old one gone.
  if (!write(file) || !file.Sync()) {
    const os::ErrorCode code = file.error();
    file.Close();
    return Abandon(QrRewriteStep::kWrite, code, temp_path, error, failed_step);
  }
  if (!file.Close())
    return Abandon(QrRewriteStep::kClose, file.error(), temp_path, error, failed_step);
  if (!os::MoveFileDurably(temp_path, path))
    return Abandon(QrRewriteStep::kMove, os::LastError(), temp_path, error, failed_step);
  return true;
}
