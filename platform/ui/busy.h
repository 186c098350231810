// Operations during which no frame may close: a document being opened, saved or closed, the
// program being closed, a feedback report being delivered. A close request that comes
// meanwhile, from inside one of the operation's message boxes or dialogs, would pull the
// document or the dialog away from under it; it is remembered instead and made again once the
// last operation has returned.
#pragma once

#include <windows.h>

namespace win {

class BusyOperation {
 public:
  BusyOperation();
  ~BusyOperation();
  BusyOperation(const BusyOperation&) = delete;
  BusyOperation& operator=(const BusyOperation&) = delete;

  static bool UnderWay();
  // True when an operation is under way: the close request for `frame` is then remembered
  // and posted to it again after the last operation has ended.
  static bool PutOffClose(HWND frame);
};

}  // namespace win
