// The Threads page: the three thread settings and the move of the thread database.
#include "app/THRDOPT.h"

#include "app/THRDMOVE.h"
#include "app/THRDSET.h"
#include "framework/ASSERT.h"
#include "framework/QRUTIL.h"
#include "platform/os/error.h"
#include "platform/os/settings.h"
#include "platform/ui/exchange.h"
#include "resources/messages.h"

WIN_DEFINE_CLASS(QrThreadOptions, QrPropertyPage)

namespace {

const char kThreads[] = "Threads";
const char kThreadDirectoryKey[] = "Thread Directory";

}  // namespace

QrThreadOptions::QrThreadOptions()
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrThreadOptions)), QrPropertyPage(kIdThreadOptions) {
  AddCheckOption(kIdPreselect, kThreads, "Preselect", 0);
  AddTextOption(kIdThreadDirectory, kThreads, kThreadDirectoryKey, GetHomeDirectory());
  AddIntegerOption(kIdExpiration, kThreads, "Expiration", 7);
}

void QrThreadOptions::OnOK() {
  QrOperationScope scope(*this, "OnOK");
  const std::string old_directory = threadDirectory;
  QrPropertyPage::OnOK();
  LoadThreadSettings();
  if (threadDirectory == old_directory) return;
  Trace(*this, "moving the thread database to ", threadDirectory);
  if (QrChangeThreadDirectory(old_directory, threadDirectory) == QrThreadDirectoryChange::kKept)
    KeepThreadDirectory(old_directory);
}

void QrThreadOptions::DoDataExchange(win::DataExchange& exchange) {
  QrPropertyPage::DoDataExchange(exchange);
  // An empty directory would be the root of the drive: it is refused like a bad number.
  for (const std::unique_ptr<_QrOptionsEntry>& entry : entries) {
    if (entry->controlId != kIdThreadDirectory) continue;
    const bool blank = entry->textValue.find_first_not_of(" \t") == std::string::npos;
    exchange.RefuseIf(blank, kIdThreadDirectory, MSG_ENTER_THREAD_DIRECTORY);
  }
}

// The database stayed where it was, so the setting goes back to it.
void QrThreadOptions::KeepThreadDirectory(const std::string& old_directory) {
  if (!os::WriteSettingString(kThreads, kThreadDirectoryKey, old_directory))
    QrReportError(os::LastError(), MSG_CANNOT_WRITE_PROFILE,
                  std::string(kThreads) + " " + kThreadDirectoryKey);
  LoadThreadSettings();
  // Even when the store refused the old value, this run goes on where the files are.
  threadDirectory = old_directory;
}
