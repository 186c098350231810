// Tracking records, scopes and free log lines: each event becomes one entry of the log.
#include <cstdio>
#include <new>

#include "framework/QRLOG.h"
#include "framework/QRLOGENT.h"

namespace {

// Makes an entry without letting a shortage of memory escape: an entry that cannot be
// allocated is left out.
template <typename Entry, typename... Args>
void Record(Args&&... args) {
  Entry* entry = nullptr;
  try {
    // The nothrow form covers only the entry's own storage; a constructor that runs short of
    // memory can still throw, which the catch handles.
    entry = new (std::nothrow) Entry(std::forward<Args>(args)...);
  } catch (const std::bad_alloc&) {
    entry = nullptr;
  }
  // Append is called even when no entry could be made, so it has to accept null.
  QrLog::Instance().Append(entry);
}

}  // namespace

// The serial is drawn while the base is initialized, so the entry made in the body can already
// carry it.
QrTrackedObject::QrTrackedObject(const win::RuntimeClass* cls)
    : QrTraceSource(cls, QrLog::Instance().NextSerial(cls)), construction_time_(os::Now()) {
  Record<QrConstructedEntry>(trace_class(), trace_serial());
}

// A copy takes over only the class: it draws its own serial, starts its own lifetime and logs its
// own construction.
QrTrackedObject::QrTrackedObject(const QrTrackedObject& other)
    : QrTrackedObject(other.trace_class()) {}

QrTrackedObject::~QrTrackedObject() {
  Record<QrDestroyedEntry>(trace_class(), trace_serial(), os::Now() - construction_time_);
}

// The scope carries its owner's class and serial instead of drawing a new serial, so its entries
// are logged under the owner.
QrScope::QrScope(const QrTrackedObject& owner, const char* name, Kind kind)
    : QrTraceSource(owner.trace_class(), owner.trace_serial()),
      start_time_(os::Now()),
      name_(name),
      kind_(kind) {
  if (kind_ == Kind::kOperation)
    Record<QrOperationBegunEntry>(trace_class(), trace_serial(), name_);
  else
    Record<QrMethodBegunEntry>(trace_class(), trace_serial(), name_);
}

QrScope::~QrScope() {
  // Taken before the entry is made, so that the time spent logging is not counted.
  const os::Seconds duration = os::Now() - start_time_;
  if (kind_ == Kind::kOperation)
    Record<QrOperationFinishedEntry>(trace_class(), trace_serial(), name_, duration);
  else
    Record<QrMethodFinishedEntry>(trace_class(), trace_serial(), name_, duration);
}

void Trace(const QrTraceSource& source, const char* label, const std::string& value) {
  // Joining label and value allocates before Record is entered, out of reach of its own catch.
  try {
    Record<QrObjectMessageEntry>(source.trace_class(), source.trace_serial(), label + value);
  } catch (const std::bad_alloc&) {
  }
}

void Trace(const QrTraceSource& source, const char* label, const char* value) {
  Trace(source, label, std::string(value != nullptr ? value : ""));
}

void Trace(const QrTraceSource& source, const char* label, std::int32_t value, bool hex) {
  // Room for the longest results: -2147483648 needs 12 bytes with its terminator, 0xffffffff needs
  // 11.
  char text[16];
  if (hex)
    std::snprintf(text, sizeof text, "0x%lx",
                  static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
  else
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  Trace(source, label, std::string(text));
}

void Trace(const QrTraceSource& source, const char* label, const void* pointer) {
  char text[32];
  // Two digits for each byte of the pointer, padded with zeros: with 8-byte pointers, 0x1234 is
  // written as 0x0000000000001234.
  std::snprintf(text, sizeof text, "0x%0*llX", static_cast<int>(2 * sizeof pointer),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)));
  Trace(source, label, std::string(text));
}

void AddMessage(const std::string& text) {
  try {
    Record<QrMessageEntry>(text);
  } catch (const std::bad_alloc&) {
  }
}
