// The feedback dialog's printed report: the print dialog, then the report's lines page by page.
#include <windows.h>

#include "framework/ASSERT.h"
#include "framework/SUBMDLG.h"
#include "platform/os/error.h"
#include "platform/ui/printdialog.h"
#include "resources/messages.h"

namespace {

// Where the next line goes on a printer's pages, and the measures of its lines.
class QrReportPrinter {
 public:
  explicit QrReportPrinter(HDC dc) : dc_(dc) {
    SIZE abc = {};
    ::GetTextExtentPoint32A(dc_, "ABC", 3, &abc);
    line_height_ = abc.cy + 1;
    indent_ = abc.cx;
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc_, &metrics);
    tab_stop_ = 8 * metrics.tmAveCharWidth;
    position_ = 2 * line_height_;
  }

  void Print(const QrPrintLine& line) {
    if (page_full_) NextPage();
    const int left = line.indents * indent_;
    if (line.tabbed) {
      // A tabbed line that fails is not worth a box: the next one is tried all the same.
      ::TabbedTextOutA(dc_, left, position_, line.text.c_str(), static_cast<int>(line.text.size()),
                       1, &tab_stop_, indent_);
    } else if (!line.text.empty() && !::TextOutA(dc_, left, position_, line.text.c_str(),
                                                 static_cast<int>(line.text.size()))) {
      QrReportError(os::LastError(), MSG_CANNOT_OUTPUT_TEXT, line.text);
      return;
    }
    const int step = line.steps * line_height_;
    position_ += step;
    // The next line must fit whole: a line whose top alone is on the page loses its text.
    if (OnPage(left, position_ + line_height_ - 1)) return;
    position_ = step;
    // The new page is started by the line that needs it, so the last page is never blank.
    page_full_ = true;
  }

  // Ends the last page and, when that worked, the document.
  void Finish() {
    if (CheckPageCall(::EndPage(dc_))) CheckPageCall(::EndDoc(dc_));
  }

 private:
  void NextPage() {
    page_full_ = false;
    if (CheckPageCall(::EndPage(dc_)) && ::StartPage(dc_) <= 0)
      QrReportError(os::LastError(), MSG_CANNOT_START_PAGE);
  }

  bool OnPage(int left, int top) const {
    return ::PtVisible(dc_, left, top) && top < ::GetDeviceCaps(dc_, VERTRES);
  }

  static bool CheckPageCall(int value) {
    if (value >= 0) return true;
    QrReportError(os::LastError(), QrPrintErrorMessage(value));
    return false;
  }

  HDC dc_;
  int line_height_ = 0;
  int indent_ = 0;
  int tab_stop_ = 0;
  int position_ = 0;
  bool page_full_ = false;
};

void PrintReport(HDC dc, const QrSubmitReport& report) {
  DOCINFOA document = {};
  document.cbSize = sizeof document;
  document.lpszDocName =
      report.severity == SUGGESTION ? "Nimbrel Suggestion Report" : "Nimbrel Problem Report";
  // A job or page that would not start is reported, and printing goes on: the driver says
  // what it can do with the rest.
  if (::StartDocA(dc, &document) <= 0) QrReportError(os::LastError(), MSG_CANNOT_START_PRINT_JOB);
  if (::StartPage(dc) <= 0) QrReportError(os::LastError(), MSG_CANNOT_START_PAGE);
  QrReportPrinter printer(dc);
  for (const QrPrintLine& line : QrPrintBodyLines(report)) printer.Print(line);
  for (const QrAttachment& attachment : QrCollectAttachments(report))
    QrReadAttachment(
        attachment, [&](const std::string& piece) { printer.Print(QrPrintAttachmentLine(piece)); });
  printer.Finish();
}

}  // namespace

void QrSubmitDlg::DoPrint() {
  QrMethodScope scope(*this, "DoPrint");
  PRINTDLGA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = hwnd();
  dialog.Flags = PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE |
                 PD_USEDEVMODECOPIESANDCOLLATE | PD_NOWARNING | PD_SHOWHELP | PD_RETURNDC;
  DWORD extended_error = 0;
  const int answer = win::DoPrintDialog(dialog, extended_error);
  if (answer == IDOK) {
    HDC dc = dialog.hDC;
    QR_ASSERT(dc != 0);
    if (dc != nullptr) PrintReport(dc, Report());
  } else if (answer == IDCANCEL) {
    if (extended_error != 0) QrReportError(extended_error, MSG_PRINT_DIALOG_FAILED);
  } else {
    QR_ASSERT(0);
  }
  if (dialog.hDC != nullptr) ::DeleteDC(dialog.hDC);
  if (dialog.hDevMode != nullptr) ::GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames != nullptr) ::GlobalFree(dialog.hDevNames);
}
