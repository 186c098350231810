// The outgoing SOUP reply packet and the mail messages that travel in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/QRLOG.h"
#include "platform/object.h"
#include "platform/os/file.h"

// A list of files that belong to one reply packet.
class QrSoupPacket : public CObject, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(QrSoupPacket);

 public:
  QrSoupPacket();
  ~QrSoupPacket() override;

  void AddFile(const std::string& path);

  std::vector<std::string> files;
};

// The run's reply packet: its destruction writes "REPLIES", packs the messages and tells the
// user which file to upload.
class QrSoupPacketOutgoing : public QrSoupPacket {
  WIN_DECLARE_CLASS(QrSoupPacketOutgoing);

 public:
  QrSoupPacketOutgoing();
  ~QrSoupPacketOutgoing() override;
};

extern QrSoupPacketOutgoing* theOutgoingPacket;

void CreateOutgoingPacket();
void DestroyOutgoingPacket();
// The "Reply File" setting, "reply.zip" when none is stored.
std::string GetReplyFileName();
// The folder of the latest summary opened in this run (its packet's or its text file's):
// where the user keeps packets. Empty before the first.
extern std::string latestSummaryFolder;
// Where the reply packet goes: the "Reply File" setting ("reply.zip" when it is empty) as a
// full path, a relative name taken in latestSummaryFolder, or in the home directory before
// any summary was opened. Never the current directory, which the Open dialog moves about.
std::string GetReplyFilePath();
// The system's directory for temporary files, ending with a separator; the home directory when
// the system gives none.
std::string GetSoupTempDirectory();

// One outgoing message, written to its own file in rnews batch form when it is destroyed.
class QrSoupMessage : public CObject, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(QrSoupMessage);

 public:
  QrSoupMessage();
  ~QrSoupMessage() override;

  void SetTo(const std::string& value);
  void SetCc(const std::string& value);
  void SetSubject(const std::string& value);
  // Adds a body piece without its carriage returns; `ends_line` adds a line feed after it.
  void AddLine(const std::string& text, bool ends_line);
  void AppendFile(const std::string& path);

  std::string pathStem;
  std::string to;
  std::string cc;
  std::string subject;
  std::vector<std::string> bodyLines;
  os::File file;
  std::int32_t byteCount = 1;

 protected:
  // The bytes of the header lines that were never set but are written all the same.
  std::int32_t UnsetHeaderBytes() const;

 private:
  void WriteHeadersAndBody();

  bool to_set_ = false;
  bool cc_set_ = false;
  bool subject_set_ = false;
};

// A mail message: the only kind the program creates.
class QrSoupMessageMail : public QrSoupMessage {
  WIN_DECLARE_CLASS(QrSoupMessageMail);

 public:
  QrSoupMessageMail();
  ~QrSoupMessageMail() override;
};

extern std::int32_t nextMessageNumber;

// `text` up to its first zero byte, without its carriage returns.
std::string StripCarriageReturns(const std::string& text);
