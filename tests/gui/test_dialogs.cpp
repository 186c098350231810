// The dialog classes of the window tests.
#include "tests/gui/test_dialogs.h"

namespace test {

// Sets up the runtime classes of both dialogs, fills the form's list of kinds and ties its
// controls to fields.
WIN_DEFINE_CLASS(FormDialog, QrDialog)
WIN_DEFINE_CLASS(NoteDialog, QrDialog)

BOOL FormDialog::OnInitDialog() {
  HWND kinds = ::GetDlgItem(hwnd(), IDC_KIND);
  for (const char* text : {"Plain", "Packet", "Reply"})
    ::SendMessageA(kinds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // The choices are added first, so the default kind, 2, already has its entry, "Reply".
  return QrDialog::OnInitDialog();
}

void FormDialog::DoDataExchange(win::DataExchange& exchange) {
  exchange.Text(IDC_NAME, name);
  exchange.Integer(IDC_COUNT, count);
  exchange.IntegerRange(IDC_COUNT, count, 1, 10);
  exchange.Check(IDC_ENABLED, enabled);
  exchange.ListIndex(IDC_KIND, kind);
}

}  // namespace test
