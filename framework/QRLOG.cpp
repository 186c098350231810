// The log: gathering entries and writing them to the log file.
#include "framework/QRLOG.h"

#include <cstdio>
#include <new>

#include "framework/ASSERT.h"
#include "framework/QRLOGENT.h"
#include "framework/QRUTIL.h"
#include "framework/SYSINFO.h"
#include "platform/os/env.h"
#include "resources/messages.h"

namespace {

// The process's objects of the diagnostic layer, in the order they must be made (and the
// reverse of the one they are destroyed in): the system facts, the map of memory handlers (made
// by the log's handler base), the home directory's cache, then the log.
QrLog& MakeProcessLog() {
  QrWorkOutSystemFacts();
  static QrLog log;
  return log;
}

// The log exists from the program's load, before the application object.
[[maybe_unused]] const bool log_created_at_load = (QrLog::Instance(), true);

}  // namespace

std::string QrFormatDuration(os::Seconds seconds) {
  if (seconds < 0) seconds = 0;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

QrLog& QrLog::Instance() {
  static QrLog& log = MakeProcessLog();
  return log;
}

QrLog::QrLog() : start_time_(os::Now()) {
  // The home directory's cache is made first, so that it outlives the log's write at exit.
  TouchHomeDirectoryCache();
}

QrLog::~QrLog() {
  std::string always_log;
  if (os::GetEnv("QR_ALWAYS_LOG", always_log)) WriteLogFile();
  DiscardEntries();
}

void QrLog::Append(QrLogEntry* entry) {
  if (entry == nullptr) return;
  if (last_ != nullptr)
    last_->next = entry;
  else
    first_ = entry;
  last_ = entry;
  ++entry_count_;
  ++appended_count_;
}

std::uint16_t QrLog::NextSerial(const win::RuntimeClass* cls) {
  try {
    std::uint16_t& count = class_counts_[cls];
    return ++count;
  } catch (const std::bad_alloc&) {
    // The class's first object found no memory for its count: it goes uncounted.
    return 0;
  }
}

void QrLog::DiscardEntries() {
  while (first_ != nullptr) {
    QrLogEntry* entry = first_;
    first_ = entry->next;
    delete entry;
  }
  last_ = nullptr;
  entry_count_ = 0;
}

bool QrLog::Reclaim() {
  const std::size_t count_before = entry_count_;
  WriteLogFile();
  return entry_count_ != count_before;
}

void QrLog::WriteLogFile(const char* file_name, bool detailed) {
  // The memory handler may ask for a write from inside one whose allocation failed; the outer
  // write is walking the entries, so the inner one must leave them alone.
  if (writing_) return;
  writing_ = true;
  try {
    WriteFile(file_name, detailed);
  } catch (const std::bad_alloc&) {
    // What was written stays written and freed; the rest waits for the next write.
  }
  writing_ = false;
}

void QrLog::WriteFile(const char* file_name, bool detailed) {
  const std::string name = file_name != nullptr ? file_name : "QrLog.txt";
  const std::string path = GetHomeDirectory() + name;

  os::TextFile file;
  const bool opened = file_started_ ? file.Open(path, os::File::Mode::kWrite) && file.SeekToEnd()
                                    : file.Open(path, os::File::Mode::kCreate);
  if (!opened) {
    const os::ErrorCode code = file.error();
    file.Close();
    QrReportError(code, MSG_CANNOT_OPEN_LOG, name);
    return;
  }

  if (!WriteContents(file, detailed) || !file.Flush())
    QrReportError(file.error(), MSG_CANNOT_WRITE_STRING, path);
  if (!file.Close()) QrReportError(file.error(), MSG_CANNOT_CLOSE_FILE, path);
}

bool QrLog::WriteContents(os::TextFile& file, bool detailed) {
  if (!file_started_) {
    file_started_ = true;
    if (!QrWriteSystemHeader(file)) return false;
  }
  return WriteEntries(file, detailed) && QrWriteMemorySection(file) && WriteObjectCounts(file) &&
         QrWriteTimesSection(file, start_time_);
}

bool QrLog::WriteEntries(os::TextFile& file, bool detailed) {
  QrLogEntry::Output out{file, indentation_};
  while (first_ != nullptr) {
    QrLogEntry* entry = first_;
    if (!entry->Write(out, detailed)) return false;
    first_ = entry->next;
    if (first_ == nullptr) last_ = nullptr;
    --entry_count_;
    delete entry;
  }
  return true;
}

bool QrLog::WriteObjectCounts(os::TextFile& file) {
  std::string section = "# obj\tClass name\n";
  for (const auto& [cls, count] : class_counts_)
    section += std::to_string(count) + "\t" + cls->name + "\n";
  return file.WriteString(section);
}
