// Close requests put off while a document operation is under way.
#include "platform/ui/busy.h"

#include <algorithm>
#include <vector>

namespace win {

namespace {

int depth = 0;
std::vector<HWND> put_off;

}  // namespace

BusyOperation::BusyOperation() { ++depth; }

BusyOperation::~BusyOperation() {
  if (--depth > 0) return;
  // Posted, not sent: each request is handled from the message loop, after the operation's
  // callers have returned too.
  std::vector<HWND> requests;
  requests.swap(put_off);
  for (HWND frame : requests)
    if (::IsWindow(frame)) ::PostMessageA(frame, WM_CLOSE, 0, 0);
}

bool BusyOperation::UnderWay() { return depth > 0; }

bool BusyOperation::PutOffClose(HWND frame) {
  if (depth == 0) return false;
  if (std::find(put_off.begin(), put_off.end(), frame) == put_off.end()) put_off.push_back(frame);
  return true;
}

}  // namespace win
