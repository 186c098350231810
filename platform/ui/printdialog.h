// The common print dialog, through one replaceable routine.
#pragma once

#include <windows.h>

#include <commdlg.h>

namespace win {

// Shows the print dialog that `dialog` describes and answers IDOK or IDCANCEL; on Cancel,
// `extended_error` is the common dialog's extended error (0 when the user cancelled).
using PrintDialogRoutine = int (*)(void* context, PRINTDLGA& dialog, DWORD& extended_error);
struct PrintDialogHandler {
  PrintDialogRoutine routine;
  void* context;
};

// Installs the routine (a test's answerer); nullptr restores the system's dialog. Returns the
// previous one.
PrintDialogHandler SetPrintDialogRoutine(PrintDialogRoutine routine, void* context);
int DoPrintDialog(PRINTDLGA& dialog, DWORD& extended_error);

}  // namespace win
