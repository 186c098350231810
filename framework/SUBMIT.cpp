// A feedback report's texts and its deliveries by mail and to a file.
#include "framework/SUBMIT.h"

#include "framework/ASSERT.h"
#include "framework/QRLOG.h"
#include "framework/QRUTIL.h"
#include "framework/SOUP.h"
#include "platform/os/file.h"
#include "platform/os/settings.h"
#include "resources/messages.h"

std::string currentSummaryFile;

namespace {

const char kFeedbackSection[] = "Feedback";
const char kDefaultRecipient[] = "nimbrel-feedback@example.com";
// Entry i here goes with entry i of kDefaultPostalAddress. Each line is looked up by itself, so
// one stored line can appear among default ones.
const char* const kPostalAddressValues[] = {"Postal Address 1", "Postal Address 2",
                                            "Postal Address 3"};
const char* const kDefaultPostalAddress[] = {"Qorvath Software", "1 Example Street",
                                             "Exampleton EX1 2AB"};

// The log's lines may be long: a printer's line buffer holds 127 characters; a summary's lines
// are short, so its pieces may be longer.
constexpr std::size_t kLogPieceChars = 127;
constexpr std::size_t kSummaryPieceChars = 1023;

std::string Setting(const char* name, const char* default_value) {
  // The default stands in only when the read fails; a value stored as empty comes back empty.
  std::string value;
  return os::ReadSettingString(kFeedbackSection, name, value) ? value : default_value;
}

// An edit control's CR LF is one line break: written through a text file as "\n".
std::string WithLineFeeds(std::string text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a carriage return directly before a line feed is dropped: "a\r\nb" becomes "a\nb",
    // while a lone one, even as the last character, stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    result += text[i];
  }
  return result;
}

// The severity word, or nullptr after reporting the broken rule.
const char* CheckedSeverityWord(int severity) {
  // Execution can go on after the assertion, so callers must test for nullptr before using the
  // word.
  const char* word = QrSeverityWord(severity);
  if (word == nullptr) QR_ASSERT(0);
  return word;
}

}  // namespace

const char* QrSeverityWord(int severity) {
  switch (severity) {
    case SEVERE: return "High";
    case MODERATE: return "Medium";
    case LOW: return "Low";
    case SUGGESTION: return "Suggestion";
    default: return nullptr;
  }
}

std::string QrFeedbackRecipient() { return Setting("Recipient", kDefaultRecipient); }

std::vector<std::string> QrFeedbackPostalAddress() {
  std::vector<std::string> lines;
  // QrPrintBodyLines indexes entries 0 to 2 without checking the size, so this count must not
  // shrink.
  for (int i = 0; i < 3; ++i)
    lines.push_back(Setting(kPostalAddressValues[i], kDefaultPostalAddress[i]));
  return lines;
}

std::vector<std::string> QrFieldLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : WithLineFeeds(text)) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // Pushed even when empty: "a\r\nb\r\n" gives "a", "b" and "", and an empty field still gives one
  // line.
  lines.push_back(line);
  return lines;
}

std::vector<std::string> QrMailBodyLines(const QrSubmitReport& report) {
  // The address and description keep their CR LF here; AddLine removes the carriage returns when
  // the mail is built.
  std::vector<std::string> lines = {"Name: " + report.name, "Address: " + report.address,
                                    "E-mail: " + report.email, "Phone: " + report.phone};
  if (const char* word = CheckedSeverityWord(report.severity))
    lines.push_back(std::string("Severity: ") + word);
  lines.push_back("Description: " + report.description);
  return lines;
}

std::string QrSaveBodyText(const QrSubmitReport& report) {
  std::string text = "Name: " + report.name + "\nAddress:\n" + WithLineFeeds(report.address) +
                     "\nE-mail: " + report.email + "\nPhone: " + report.phone + "\nSeverity: ";
  // An unknown severity leaves the line empty, and no blank line follows it.
  if (const char* word = CheckedSeverityWord(report.severity)) text += std::string(word) + "\n";
  // The leading line feed makes the blank line after "Severity: Low", since the word brought its
  // own line feed; without a word it only ends the severity line.
  return text + "\nDescription:\n" + WithLineFeeds(report.description) + "\n";
}

std::vector<QrAttachment> QrCollectAttachments(const QrSubmitReport& report) {
  std::vector<QrAttachment> attachments;
  // Each call with include_log set writes the log file again, so a delivery collects its
  // attachments once and loops over that list.
  if (report.include_log) {
    QrLog::Instance().WriteLogFile();
    attachments.push_back({GetHomeDirectory() + "QrLog.txt", kLogPieceChars, MSG_CANNOT_OPEN_LOG});
  }
  // Ticking the summary box before any summary has been read adds nothing and reports nothing.
  if (report.include_summary && !currentSummaryFile.empty())
    attachments.push_back({currentSummaryFile, kSummaryPieceChars, MSG_CANNOT_OPEN_FILE});
  return attachments;
}

void QrReadAttachment(const QrAttachment& attachment,
                      const std::function<void(const std::string&)>& piece) {
  os::TextFile source;
  if (!source.Open(attachment.path, os::File::Mode::kRead)) {
    QrReportError(source.error(), attachment.open_message, attachment.path);
    return;
  }
  // Each piece goes out as soon as it is read, so what came before a read failure has already
  // reached the receiver.
  std::string text;
  while (source.ReadString(text, attachment.piece_chars)) piece(text);
  // The loop ends both at the end of the file and on a failure; only the error value tells them
  // apart. The file is closed in either case.
  if (source.error() != 0) QrReportError(source.error(), MSG_CANNOT_READ_FILE, attachment.path);
  if (!source.Close()) QrReportError(source.error(), MSG_CANNOT_CLOSE_FILE, attachment.path);
}

std::vector<QrPrintLine> QrPrintBodyLines(const QrSubmitReport& report) {
  const std::vector<std::string> postal = QrFeedbackPostalAddress();
  // The numbers are indents, then steps. A step of 2 leaves one blank line, as after the heading,
  // the last postal line and the severity; an unknown severity drops its line and that gap with
  // it.
  std::vector<QrPrintLine> lines = {{"Please mail this report to:", 1, 2, false},
                                    {postal[0], 2, 1, false},
                                    {postal[1], 2, 1, false},
                                    {postal[2], 2, 2, false},
                                    {"Name: " + report.name, 1, 1, false},
                                    {"Address: ", 1, 1, false}};
  for (const std::string& line : QrFieldLines(report.address)) lines.push_back({line, 1, 1, false});
  lines.push_back({"E-mail: " + report.email, 1, 1, false});
  lines.push_back({"Phone: " + report.phone, 1, 1, false});
  if (const char* word = CheckedSeverityWord(report.severity))
    lines.push_back({std::string("Severity: ") + word, 1, 2, false});
  lines.push_back({"Description:", 1, 1, false});
  for (const std::string& line : QrFieldLines(report.description))
    lines.push_back({line, 1, 1, false});
  // An empty line keeps the description apart from any attachment lines printed after it.
  lines.push_back({"", 1, 1, false});
  return lines;
}

QrPrintLine QrPrintAttachmentLine(std::string piece) {
  // At most one line feed goes. A 300-character log line comes as pieces of 127, 127 and 46
  // characters plus its line feed, and so prints as three lines, where the mail and the saved file
  // join them again.
  if (!piece.empty() && piece.back() == '\n') piece.pop_back();
  return {piece, 1, 1, true};
}

unsigned QrPrintErrorMessage(int value) {
  // Values outside -1 to -5, including 0 and above, get the unknown-error message, so call this
  // only once a print call has failed.
  switch (value) {
    case -1: return MSG_PRINT_GENERAL_ERROR;
    case -2: return MSG_PRINT_ABORTED;
    case -3: return MSG_PRINT_CANCELLED;
    case -4: return MSG_PRINT_NO_DISK_SPACE;
    case -5: return MSG_PRINT_NO_MEMORY;
    default: return MSG_PRINT_UNKNOWN_ERROR;
  }
}

void QrMailReport(const QrSubmitReport& report) {
  // Nothing reaches the disk until this object is destroyed on return; its destructors then write
  // the file and hand it to the outgoing packet, if there is one.
  QrSoupMessageMail message;
  message.SetTo(QrFeedbackRecipient());
  // Without an e-mail address the Cc line is still written, empty, and UnsetHeaderBytes counts it.
  if (!report.email.empty()) message.SetCc(report.email);
  message.SetSubject(kQrFeedbackSubject);
  for (const std::string& line : QrMailBodyLines(report)) message.AddLine(line, true);
  // Only the path is used: AppendFile has its own piece size and its own message for a file that
  // cannot be opened.
  for (const QrAttachment& attachment : QrCollectAttachments(report))
    message.AppendFile(attachment.path);
}

bool QrSaveReport(const QrSubmitReport& report, const std::string& path) {
  os::TextFile file;
  if (!file.Open(path, os::File::Mode::kCreate)) {
    QrReportError(file.error(), MSG_CANNOT_CREATE_SUBMISSION, path);
    return false;
  }
  bool whole = true;
  // Shared by the body and the attachment pieces, so one failed write anywhere makes the result
  // false, and later successes do not set it back.
  const auto write = [&](const std::string& text) {
    if (file.WriteString(text)) return;
    QrReportError(file.error(), MSG_CANNOT_WRITE_STRING, path);
    whole = false;
  };
  // The body goes first, then the log, then the summary, in the order QrCollectAttachments lists
  // them.
  write(QrSaveBodyText(report));
  for (const QrAttachment& attachment : QrCollectAttachments(report))
    QrReadAttachment(attachment, write);
  // A failed close counts like a failed write, so QrSubmitDlg::DoSave does not announce the file.
  if (!file.Close()) {
    QrReportError(file.error(), MSG_CANNOT_CLOSE_FILE, path);
    whole = false;
  }
  return whole;
}
