// Reading, rewriting and reporting Rules.txt.
#include "app/RULEFILE.h"

#include "app/SAFEWRT.h"
#include "app/THRDSET.h"
#include "framework/ASSERT.h"
#include "platform/os/dirs.h"
#include "platform/os/file.h"
#include "platform/strings.h"
#include "resources/messages.h"

namespace {

// A report names this many bad lines at most, and counts the rest.
constexpr std::size_t kBadLinesNamed = 10;

bool IsAbsent(const std::string& path) { return !os::FileExists(path) && !os::DirExists(path); }

bool ReadWholeFile(os::File& file, std::string& bytes) {
  char buffer[16 * 1024];
  for (;;) {
    std::size_t bytes_read = 0;
    if (!file.Read(buffer, sizeof buffer, bytes_read)) return false;
    if (bytes_read == 0) return true;
    bytes.append(buffer, bytes_read);
  }
}

unsigned FaultMessage(QrRuleFault fault) {
  switch (fault) {
    case QrRuleFault::kAction: return MSG_RULE_LINE_ACTION;
    case QrRuleFault::kNewsgroup: return MSG_RULE_LINE_NEWSGROUP;
    case QrRuleFault::kCase: return MSG_RULE_LINE_CASE;
    case QrRuleFault::kDays: return MSG_RULE_LINE_DAYS;
    case QrRuleFault::kLastMatch: return MSG_RULE_LINE_LAST_MATCH;
    case QrRuleFault::kText: return MSG_RULE_LINE_TEXT;
    default: return MSG_RULE_LINE_FIELDS;
  }
}

std::string Substituted(unsigned message_id, const std::string& value) {
  return QrSubstitute(win::LoadStringResource(message_id), {value.c_str()});
}

}  // namespace

std::string QrRulesPath() { return os::JoinPath(threadDirectory, kRulesFileName); }

bool QrReadRulesFile(const std::string& path, QrRuleFile& rules) {
  rules = QrRuleFile();
  os::File file;
  if (!file.Open(path, os::File::Mode::kRead)) {
    if (IsAbsent(path)) return true;
    QrReportError(file.error(), MSG_CANNOT_OPEN_FILE, path);
    return false;
  }
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) {
    QrReportError(file.error(), MSG_CANNOT_READ_FILE, path);
    return false;
  }
  file.Close();
  rules = QrRuleFile::Parse(bytes);
  return true;
}

bool QrWriteRulesFile(const std::string& path, const QrRuleFile& rules) {
  const std::string text = rules.Text();
  os::ErrorCode error = 0;
  if (QrWriteReplacing(
          path, [&](os::TextFile& file) { return file.WriteString(text); }, error))
    return true;
  QrReportError(error, MSG_CANNOT_WRITE_RULES, path);
  return false;
}

void QrReportBadRuleLines(const std::string& path, const QrRuleFile& rules) {
  const std::vector<const QrRuleLine*> bad = rules.BadLines();
  if (bad.empty()) return;
  std::string list;
  for (std::size_t i = 0; i < bad.size() && i < kBadLinesNamed; ++i) {
    if (!list.empty()) list += '\n';
    list += Substituted(FaultMessage(bad[i]->fault), std::to_string(bad[i]->number));
  }
  if (bad.size() > kBadLinesNamed)
    list += '\n' + Substituted(MSG_RULE_LINES_MORE, std::to_string(bad.size() - kBadLinesNamed));
  QrReportErrorNaming(0, MSG_RULES_BAD_LINES, {path, list});
}

bool QrRememberRule(const QrRule& rule) {
  const std::string path = QrRulesPath();
  QrRuleFile rules;
  if (!QrReadRulesFile(path, rules)) return false;
  rules.AddHeaderIfEmpty();
  rules.InsertRule(rules.FirstRulePosition(), rule);
  return QrWriteRulesFile(path, rules);
}

void QrRecordRuleMatches(const std::vector<QrRule>& matched) {
  const std::string path = QrRulesPath();
  // What a rewrite cut short by a crash left goes, whether or not this save rewrites the file.
  const std::string stale = QrTemporaryPathOf(path);
  if (os::FileExists(stale)) os::RemoveFile(stale);
  QrRuleFile rules;
  if (!QrReadRulesFile(path, rules)) return;
  if (rules.NoteSave(matched, QrToday())) QrWriteRulesFile(path, rules);
}
