// SOUP mail messages: built in memory, written as one rnews batch file when destroyed.
#include <cstdio>

#include "framework/ASSERT.h"
#include "framework/SOUP.h"
#include "resources/messages.h"

namespace {

// AppendFile reads in pieces as a 128-byte line buffer would hold them.
constexpr std::size_t kPieceChars = 127;

// These lengths must match the labels, space included, that WriteHeadersAndBody writes, or the
// size in the batch line comes out wrong.
constexpr std::int32_t kToLabel = 4;       // "To: "
constexpr std::int32_t kCcLabel = 4;       // "Cc: "
constexpr std::int32_t kSubjectLabel = 9;  // "Subject: "

std::int32_t HeaderLineBytes(std::int32_t label, const std::string& value) {
  // The 1 is the closing line feed: To with "a@b" takes 4 + 3 + 1 = 8 bytes, an empty Cc 4 + 0 + 1
  // = 5.
  return label + static_cast<std::int32_t>(value.size()) + 1;
}

std::string NumberedStem(std::int32_t number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08d", static_cast<int>(number));
  return GetSoupTempDirectory() + digits;
}

}  // namespace

std::int32_t nextMessageNumber = 0;

std::string StripCarriageReturns(const std::string& text) {
  std::string stripped;
  for (char c : text) {
    if (c == '\0') break;
    if (c != '\r') stripped += c;
  }
  return stripped;
}

WIN_DEFINE_CLASS(QrSoupMessage, CObject)
WIN_DEFINE_CLASS(QrSoupMessageMail, QrSoupMessage)

QrSoupMessage::QrSoupMessage()
    : QrTrackedObject(WIN_RUNTIME_CLASS(QrSoupMessage)),
      pathStem(NumberedStem(nextMessageNumber++)) {}

// Call each of the three setters at most once per message: a second call would replace the text
// yet add its bytes to byteCount on top of the first.
void QrSoupMessage::SetTo(const std::string& value) {
  to = value;
  to_set_ = true;
  byteCount += HeaderLineBytes(kToLabel, value);
}

void QrSoupMessage::SetCc(const std::string& value) {
  cc = value;
  cc_set_ = true;
  byteCount += HeaderLineBytes(kCcLabel, value);
}

void QrSoupMessage::SetSubject(const std::string& value) {
  subject = value;
  subject_set_ = true;
  byteCount += HeaderLineBytes(kSubjectLabel, value);
}

void QrSoupMessage::AddLine(const std::string& text, bool ends_line) {
  // Stripped before counting, so that byteCount matches what is stored: "a\r\nb" with ends_line
  // becomes "a\nb\n", 4 bytes.
  std::string piece = StripCarriageReturns(text);
  byteCount += static_cast<std::int32_t>(piece.size());
  if (ends_line) {
    piece += '\n';
    ++byteCount;
  }
  bodyLines.push_back(piece);
}

void QrSoupMessage::AppendFile(const std::string& path) {
  os::TextFile source(os::TextFile::LineEnds::kLf);
  if (!source.Open(path, os::File::Mode::kRead)) {
    QrReportError(source.error(), MSG_CANNOT_OPEN_FILE, path);
    return;
  }
  // A piece that ends a line still carries its line feed, so ends_line is false; a 300-character
  // line arrives as 127, 127 and 46 characters and joins up again unbroken.
  std::string piece;
  while (source.ReadString(piece, kPieceChars)) AddLine(piece, false);
  if (source.error() != 0) QrReportError(source.error(), MSG_CANNOT_READ_FILE, path);
  if (!source.Close()) QrReportError(source.error(), MSG_CANNOT_CLOSE_FILE, path);
}

std::int32_t QrSoupMessage::UnsetHeaderBytes() const {
  return (to_set_ ? 0 : HeaderLineBytes(kToLabel, "")) +
         (cc_set_ ? 0 : HeaderLineBytes(kCcLabel, "")) +
         (subject_set_ ? 0 : HeaderLineBytes(kSubjectLabel, ""));
}

void QrSoupMessage::WriteHeadersAndBody() {
  // The lone line feed that ends the headers is the 1 that byteCount starts from.
  std::vector<std::string> pieces = {"To: " + to + "\n", "Cc: " + cc + "\n",
                                     "Subject: " + subject + "\n", "\n"};
  pieces.insert(pieces.end(), bodyLines.begin(), bodyLines.end());
  for (const std::string& piece : pieces) {
    if (!file.Write(piece.data(), piece.size())) {
      QrReportError(file.error(), MSG_CANNOT_WRITE_STRING, pathStem);
      return;
    }
  }
}

QrSoupMessage::~QrSoupMessage() {
  // For a mail message the derived destructor has already run and opened the file; if that failed,
  // there is nothing to write to.
  if (file.is_open()) {
    WriteHeadersAndBody();
    if (!file.Close()) QrReportError(file.error(), MSG_CANNOT_CLOSE_FILE, pathStem);
  }
  // A message made after the reply packet was finished is kept on disk, just not packed.
  if (theOutgoingPacket != nullptr)
    theOutgoingPacket->AddFile(pathStem);
  else
    AddMessage("No outgoing packet; message not packed: " + pathStem);
}

QrSoupMessageMail::QrSoupMessageMail() : QrTrackedObject(WIN_RUNTIME_CLASS(QrSoupMessageMail)) {}

// Runs before the base destructor, so the batch line lands first in the file; the base then adds
// headers and body and closes it.
QrSoupMessageMail::~QrSoupMessageMail() {
  const std::string name = pathStem + ".MSG";
  if (!file.Open(name, os::File::Mode::kCreate)) {
    QrReportError(file.error(), MSG_CANNOT_CREATE_MESSAGE_FILE, name);
    return;
  }
  // The size leaves out this line itself. To "a@b", no Cc, Subject "Hi" and no body: 1 + 8 + 12,
  // plus 5 for the unset Cc, gives 26.
  const std::string batch_line =
      "#! rnews " + std::to_string(byteCount + UnsetHeaderBytes()) + "\n";
  if (!file.Write(batch_line.data(), batch_line.size()))
    QrReportError(file.error(), MSG_CANNOT_WRITE_STRING, pathStem);
}
