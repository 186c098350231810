// A feedback report and the deliveries that need no window: its texts, the e-mail into the
// outgoing reply packet, the saved file, the lines of a printout, and where feedback goes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// How urgent a report is, in the order of the dialog's list.
enum QrSeverity : int { SEVERE = 0, MODERATE = 1, LOW = 2, SUGGESTION = 3 };

// What the user wrote in the feedback dialog. The multi-line fields hold CR LF line breaks,
// as an edit control gives them.
struct QrSubmitReport {
  std::string name;
  std::string address;
  std::string email;
  std::string phone;
  std::string description;
  int severity = SUGGESTION;
  bool include_summary = false;
  bool include_log = true;
};

// The summary file of the latest summary that was read in this run; empty before the first.
extern std::string currentSummaryFile;

// "High", "Medium", "Low", "Suggestion"; nullptr for any other value.
const char* QrSeverityWord(int severity);

// Where feedback is sent and posted: the "Feedback" settings, read each time, with defaults.
std::string QrFeedbackRecipient();
// Three lines: organisation, street, town with postal code.
std::vector<std::string> QrFeedbackPostalAddress();

// The subject of every feedback mail.
inline const char kQrFeedbackSubject[] = "Feedback report for Nimbrel 1.0";

// The lines of a multi-line field: split at each line break, an empty field giving one empty
// line and a trailing break one more.
std::vector<std::string> QrFieldLines(const std::string& text);

// The report's body lines for the mail, each to be ended by a line break; without a severity
// line when the severity is unknown (reported as a broken rule).
std::vector<std::string> QrMailBodyLines(const QrSubmitReport& report);

// The text of "QrSubmit.txt" before its attachments, with "\n" line breaks (each of the
// multi-line fields' CR LF is one of them).
std::string QrSaveBodyText(const QrSubmitReport& report);

// A file that goes with a report: its path, the pieces it is read in, the message that reports
// that it cannot be opened.
struct QrAttachment {
  std::string path;
  std::size_t piece_chars;
  unsigned open_message;
};
// The report's attachments, log first. Asking for the log writes it now, so that the file
// holds everything up to this moment.
std::vector<QrAttachment> QrCollectAttachments(const QrSubmitReport& report);
// Reads `attachment` piece by piece (each ends at a line break or after its piece size, as
// "\n"), handing every piece to `piece`; opening, reading and closing failures are reported.
void QrReadAttachment(const QrAttachment& attachment,
                      const std::function<void(const std::string&)>& piece);

// One line of a printed report: its text, its left edge in indents, how many line heights
// the next one starts below it, and whether its tabs are expanded.
struct QrPrintLine {
  std::string text;
  int indents;
  int steps;
  bool tabbed;
};
// The lines of a printed report before its attachments.
std::vector<QrPrintLine> QrPrintBodyLines(const QrSubmitReport& report);
// A piece of an attachment as a printed line: without its line break, tabs expanded.
QrPrintLine QrPrintAttachmentLine(std::string piece);

// The message that reports a page or document call's error `value` (below 0): general
// printing error, application abort, user's cancel, no disk space, no memory, unknown.
unsigned QrPrintErrorMessage(int value);

// Adds the report as a mail message to the outgoing reply packet.
void QrMailReport(const QrSubmitReport& report);
// Writes the report and its attachments to `path`, replacing the file; every failure is
// reported. True only when the whole report reached the file and it closed well (the caller
// then says where it is): a report cut short by a full disk is no saved report.
bool QrSaveReport(const QrSubmitReport& report, const std::string& path);
