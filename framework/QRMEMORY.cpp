// The memory reserve and the new handler: the reserve first, then the handlers, then failure.
#include "framework/QRMEMORY.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

#include "framework/ASSERT.h"
#include "framework/QRLOG.h"
#include "platform/msgbox.h"
#include "resources/messages.h"

namespace {

constexpr std::size_t kReserveSize = 100000;
constexpr const char* kFailedToReclaim = "_QrNewHandler failed to reclaim memory";

char* reserve = nullptr;
bool reserve_taken = false;

// Set after the handlers freed memory and the warning was logged: the log's count of entries
// ever appended at that moment. If nothing has been logged since when the next failure comes,
// all the handlers could give back is that warning, which cannot meet the request: treating it
// as progress would warn and retry for ever.
constexpr std::uint64_t kNoMark = UINT64_MAX;
std::uint64_t appended_after_warning = kNoMark;

// True while the final message is being shown, whose own allocations must not come back here.
bool reporting_failure = false;

// The thread that took the reserve, which runs the windows. The reserve, the log and the boxes
// are its own: on any other thread a failed allocation fails at once, and the code that handed
// that thread its work reports it.
std::atomic<std::thread::id> window_thread{};

bool OnWindowThread() {
  const std::thread::id owner = window_thread.load();
  return owner == std::thread::id() || owner == std::this_thread::get_id();
}

void Warn() {
  win::SoundBeep(win::kBoxIconExclamation);
  try {
    QrReportError(0, MSG_MEMORY_LOW);
  } catch (const std::bad_alloc&) {
    // The warning itself found no memory; the retry goes ahead without it.
  }
}

bool ReleaseReserve() {
  if (reserve == nullptr) return false;
  delete[] reserve;
  reserve = nullptr;
  return true;
}

bool ReclaimFromHandlers() {
  if (appended_after_warning == QrLog::Instance().appended_count()) return false;
  bool freed = false;
  QrMemoryHandlerMap& handlers = registered_handlers();
  for (auto at = handlers.begin(); at != handlers.end();) {
    QrMemoryHandler* handler = at->second;
    ++at;  // before the call, which may remove the handler
    freed = handler->ReclaimUnlessReclaiming() || freed;
  }
  return freed;
}

void ReportFailure() {
  reporting_failure = true;
  try {
    AddMessage(kFailedToReclaim);
    win::SoundBeep(win::kBoxIconExclamation);
    const int answer = win::ShowMessageBox(kFailedToReclaim,
                                           win::kBoxOk | win::kBoxIconStop | win::kBoxTaskModal, 0);
    if (answer == win::kAnswerNone)
      QrAssertFailed(MSG_ASSERTION,
                     "AfxMessageBox( \"_QrNewHandler failed to reclaim memory\", 0x00000000L | "
                     "0x00000010L | 0x00002000L, 0)",
                     __FILE__, __LINE__);
  } catch (const std::bad_alloc&) {
    // Not even the message found memory; the allocation fails all the same.
  }
  reporting_failure = false;
}

// What the allocator calls. Failing the allocation is done the standard way, by throwing
// std::bad_alloc: a plain new then throws it, a nothrow new turns it into a null pointer.
void NewHandlerHook() {
  if (!_QrNewHandler(0)) throw std::bad_alloc();
}

}  // namespace

QrMemoryHandlerMap& registered_handlers() {
  static QrMemoryHandlerMap handlers;
  return handlers;
}

QrMemoryHandler::QrMemoryHandler() {
  try {
    registered_handlers().emplace(this, this);
  } catch (const std::bad_alloc&) {
    // Left out: the handler simply is not asked.
  }
}

QrMemoryHandler::~QrMemoryHandler() {
  if (registered_handlers().erase(this) == 0)
    QrAssertFailed(MSG_ASSERTION, "registered_handlers.RemoveKey(this)", __FILE__, __LINE__);
}

bool QrMemoryHandler::ReclaimUnlessReclaiming() {
  if (reclaiming_) return false;
  reclaiming_ = true;
  const bool freed = Reclaim();
  reclaiming_ = false;
  return freed;
}

void QrTakeMemoryReserve() {
  window_thread = std::this_thread::get_id();
  if (!reserve_taken) {
    reserve_taken = true;
    reserve = new (std::nothrow) char[kReserveSize];
  }
  std::set_new_handler(NewHandlerHook);
}

bool QrMemoryReserveHeld() { return reserve != nullptr; }

int _QrNewHandler(std::size_t) {
  if (!OnWindowThread() || reporting_failure) return false;
  if (ReleaseReserve()) {
    appended_after_warning = kNoMark;
    Warn();
    return true;
  }
  if (ReclaimFromHandlers()) {
    Warn();
    appended_after_warning = QrLog::Instance().appended_count();
    return true;
  }
  ReportFailure();
  return false;
}
