// The kinds of log entry and how each is written.
#pragma once

#include <string>

#include "framework/QRLOG.h"
#include "platform/os/file.h"

// Defines what each kind of entry keeps between the event and the write, and the output that is
// handed to one entry after another. The indentation is a reference to the log's own string, so
// nesting carries over from entry to entry and from one write to the next. Scope entries work in
// begun and finished pairs, which must agree on when they are written.
struct QrLogEntry::Output {
  os::TextFile& file;
  std::string& indentation;

  bool Line(const std::string& text) { return file.WriteString(text + "\n"); }
  void Indent() { indentation += ' '; }
  void Outdent() {
    // A finished entry can come with nothing to take back: a brief write skips and frees a
    // method's begun entry, then a detailed write meets the finished one. Calling pop_back on an
    // empty string is undefined.
    if (!indentation.empty()) indentation.pop_back();
  }
};

// Shown only in a detailed write; a brief one frees it unwritten, so no later write can show it.
class QrConstructedEntry : public QrLogEntry {
 public:
  using QrLogEntry::QrLogEntry;
  bool Write(Output& out, bool detailed) const override;
};

class QrDestroyedEntry : public QrLogEntry {
 public:
  QrDestroyedEntry(const win::RuntimeClass* cls, std::uint16_t serial, os::Seconds lifetime)
      : QrLogEntry(cls, serial), lifetime_(lifetime) {}
  bool Write(Output& out, bool detailed) const override;

 private:
  // Printed with the hour within the day: 90061 seconds shows as 01:01:01.
  os::Seconds lifetime_;
};

class QrObjectMessageEntry : public QrLogEntry {
 public:
  QrObjectMessageEntry(const win::RuntimeClass* cls, std::uint16_t serial, std::string text)
      : QrLogEntry(cls, serial), text_(std::move(text)) {}
  bool Write(Output& out, bool detailed) const override;

 private:
  // The entry's own text, since the write may come long after the event.
  std::string text_;
};

// Begun and finished entries of operation and method scopes. Operations are always written,
// methods only in a detailed write.
class QrScopeBegunEntry : public QrLogEntry {
 public:
  QrScopeBegunEntry(const win::RuntimeClass* cls, std::uint16_t serial, const char* kind,
                    const char* name, bool detailed_only)
      : QrLogEntry(cls, serial), kind_(kind), name_(name), detailed_only_(detailed_only) {}
  bool Write(Output& out, bool detailed) const override;

 private:
  // Ends in a blank, as the name follows directly: "operation " and "OnCancel" give "operation
  // OnCancel begun".
  const char* kind_;
  // Only the pointer is kept, so the text must outlive the entry.
  const char* name_;
  bool detailed_only_;
};

class QrScopeFinishedEntry : public QrLogEntry {
 public:
  QrScopeFinishedEntry(const win::RuntimeClass* cls, std::uint16_t serial, const char* kind,
                       const char* name, bool detailed_only, os::Seconds duration)
      : QrLogEntry(cls, serial),
        kind_(kind),
        name_(name),
        detailed_only_(detailed_only),
        duration_(duration) {}
  bool Write(Output& out, bool detailed) const override;

 private:
  const char* kind_;
  const char* name_;
  // Must match the begun entry's value, or a brief write would shift the indentation by one for
  // each scope.
  bool detailed_only_;
  os::Seconds duration_;
};

class QrOperationBegunEntry : public QrScopeBegunEntry {
 public:
  QrOperationBegunEntry(const win::RuntimeClass* cls, std::uint16_t serial, const char* name)
      : QrScopeBegunEntry(cls, serial, "operation ", name, false) {}
};

class QrOperationFinishedEntry : public QrScopeFinishedEntry {
 public:
  QrOperationFinishedEntry(const win::RuntimeClass* cls, std::uint16_t serial, const char* name,
                           os::Seconds duration)
      : QrScopeFinishedEntry(cls, serial, "operation ", name, false, duration) {}
};

class QrMethodBegunEntry : public QrScopeBegunEntry {
 public:
  QrMethodBegunEntry(const win::RuntimeClass* cls, std::uint16_t serial, const char* name)
      : QrScopeBegunEntry(cls, serial, "method ", name, true) {}
};

class QrMethodFinishedEntry : public QrScopeFinishedEntry {
 public:
  QrMethodFinishedEntry(const win::RuntimeClass* cls, std::uint16_t serial, const char* name,
                        os::Seconds duration)
      : QrScopeFinishedEntry(cls, serial, "method ", name, true, duration) {}
};

// A plain message: the indentation and the text, with no class and serial.
class QrMessageEntry : public QrLogEntry {
 public:
  // The class is null, so Write must not call Prefix, which reads the class's name.
  explicit QrMessageEntry(std::string text) : QrLogEntry(nullptr, 0), text_(std::move(text)) {}
  bool Write(Output& out, bool detailed) const override;

 private:
  std::string text_;
};
