// The common print dialog behind one replaceable routine.
#include "platform/ui/printdialog.h"

namespace win {

namespace {

// Sends each print dialog request through one stored pair of routine and context, which starts out
// as the system's dialog. SetPrintDialogRoutine swaps the pair and returns the old one, whose two
// fields can be passed back later to restore it.
int SystemPrintDialog(void*, PRINTDLGA& dialog, DWORD& extended_error) {
  if (::PrintDlgA(&dialog)) {
    extended_error = 0;
    return IDOK;
  }
  extended_error = ::CommDlgExtendedError();
  return IDCANCEL;
}

PrintDialogHandler current = {SystemPrintDialog, nullptr};

}  // namespace

PrintDialogHandler SetPrintDialogRoutine(PrintDialogRoutine routine, void* context) {
  const PrintDialogHandler previous = current;
  current = routine != nullptr ? PrintDialogHandler{routine, context}
                               : PrintDialogHandler{SystemPrintDialog, nullptr};
  return previous;
}

int DoPrintDialog(PRINTDLGA& dialog, DWORD& extended_error) {
  // Cleared first, so a routine that leaves it alone reports 0.
  extended_error = 0;
  return current.routine(current.context, dialog, extended_error);
}

}  // namespace win
