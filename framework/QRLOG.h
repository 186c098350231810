// The diagnostic log: object lifetimes, scopes and messages gathered in memory, written to
// "QrLog.txt" in the home directory on demand.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "framework/QRMEMORY.h"
#include "platform/object.h"
#include "platform/os/clock.h"

namespace os {
class TextFile;
}

// HH:MM:SS, with the hour taken within the day.
std::string QrFormatDuration(os::Seconds seconds);

// Who a log line is about: a class and the serial number of one of its objects.
class QrTraceSource {
 public:
  const win::RuntimeClass* trace_class() const { return trace_class_; }
  std::uint16_t trace_serial() const { return trace_serial_; }

 protected:
  QrTraceSource(const win::RuntimeClass* cls, std::uint16_t serial)
      : trace_class_(cls), trace_serial_(serial) {}

 private:
  const win::RuntimeClass* trace_class_;
  std::uint16_t trace_serial_;
};

// An event waiting to be written. Entries form a singly linked list owned by the log, so
// recording an event costs one allocation and one append.
class QrLogEntry : public CObject {
 public:
  struct Output;

  QrLogEntry(const win::RuntimeClass* cls, std::uint16_t serial) : cls_(cls), serial_(serial) {}
  // Writes the entry; false when writing to the file failed.
  virtual bool Write(Output& out, bool detailed) const = 0;

  QrLogEntry* next = nullptr;

 protected:
  // The indentation, the class name, " #", the serial number and a blank.
  std::string Prefix(const Output& out) const;

 private:
  const win::RuntimeClass* cls_;
  std::uint16_t serial_;
};

// The log is the program's memory handler: writing its entries out frees them.
class QrLog : public virtual QrMemoryHandler {
 public:
  // The one log of the process: created before any other object of the program, destroyed
  // after all of them.
  static QrLog& Instance();

  QrLog();
  QrLog(const QrLog&) = delete;
  QrLog& operator=(const QrLog&) = delete;
  ~QrLog() override;

  // Takes ownership of `entry`; a null entry (one that could not be allocated) is left out.
  void Append(QrLogEntry* entry);
  // The next serial number of `cls`: 1 for its first object, wrapping after 65535 to 0.
  std::uint16_t NextSerial(const win::RuntimeClass* cls);

  // Writes the gathered entries, the header on the run's first write. `file_name` null means
  // "QrLog.txt". The file lies in the home directory. A write asked for while one is under
  // way (memory ran short inside it) does nothing.
  void WriteLogFile(const char* file_name = nullptr, bool detailed = false);
  // Writes the log to free its entries; true when that freed any.
  bool Reclaim() override;
  // Frees every gathered entry without writing it.
  void DiscardEntries();

  std::size_t entry_count() const { return entry_count_; }
  // How many entries have been appended in the log's life, written or not.
  std::uint64_t appended_count() const { return appended_count_; }
  os::Seconds start_time() const { return start_time_; }

 private:
  void WriteFile(const char* file_name, bool detailed);
  bool WriteContents(os::TextFile& file, bool detailed);
  bool WriteEntries(os::TextFile& file, bool detailed);
  bool WriteObjectCounts(os::TextFile& file);

  os::Seconds start_time_;
  QrLogEntry* first_ = nullptr;
  QrLogEntry* last_ = nullptr;
  std::size_t entry_count_ = 0;
  std::uint64_t appended_count_ = 0;
  std::unordered_map<const win::RuntimeClass*, std::uint16_t> class_counts_;
  std::string indentation_;
  bool file_started_ = false;
  bool writing_ = false;
};

// The tracking record, inherited as a virtual base by the program's own classes; the
// most-derived class constructs it with its own run-time class record.
class QrTrackedObject : public QrTraceSource {
 public:
  explicit QrTrackedObject(const win::RuntimeClass* cls);
  QrTrackedObject(const QrTrackedObject& other);
  QrTrackedObject& operator=(const QrTrackedObject&) { return *this; }
  virtual ~QrTrackedObject();

 private:
  os::Seconds construction_time_;
};

// A scope of a handler or method: logged on entry and on exit, with its duration. `name` must
// live as long as the program (a literal).
class QrScope : public QrTraceSource {
 public:
  QrScope(const QrScope&) = delete;
  QrScope& operator=(const QrScope&) = delete;

 protected:
  enum class Kind { kOperation, kMethod };
  QrScope(const QrTrackedObject& owner, const char* name, Kind kind);
  ~QrScope();

 private:
  os::Seconds start_time_;
  const char* name_;
  Kind kind_;
};

// A command handler's scope.
class QrOperationScope : public QrScope {
 public:
  QrOperationScope(const QrTrackedObject& owner, const char* name)
      : QrScope(owner, name, Kind::kOperation) {}
};

// A method's scope, written only in a detailed write.
class QrMethodScope : public QrScope {
 public:
  QrMethodScope(const QrTrackedObject& owner, const char* name)
      : QrScope(owner, name, Kind::kMethod) {}
};

// Object messages: the label followed directly by the value.
void Trace(const QrTraceSource& source, const char* label, const std::string& value);
// A text literal is a value text too, not a pointer to show.
void Trace(const QrTraceSource& source, const char* label, const char* value);
// The value in signed decimal, or as "0x" and lower-case hexadecimal digits.
void Trace(const QrTraceSource& source, const char* label, std::int32_t value, bool hex);
// The pointer as "0x" and upper-case hexadecimal digits, two for each byte of a pointer.
void Trace(const QrTraceSource& source, const char* label, const void* pointer);

// A plain message.
void AddMessage(const std::string& text);
