// Fuzzes the Rules.txt reader: any file reads without harm, every line is kept, and what a save
// writes back, dates changed and expired rules dropped, reads as the same lines. Everything stays
// in memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/RULES.h"
#include "platform/os/file.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// The file as the disk holds it once written: each line feed as CR LF.
QrRuleFile Rewritten(const QrRuleFile& rules) {
  std::string bytes;
  os::TextFile file;
  file.OpenMemoryForWriting(bytes);
  FUZZ_CHECK(file.WriteString(rules.Text()));
  file.Close();
  return QrRuleFile::Parse(bytes);
}

bool SameRule(const QrRule& a, const QrRule& b) {
  return a.SameAs(b) && a.days == b.days && a.lastMatch == b.lastMatch;
}

void CheckSameLines(const QrRuleFile& a, const QrRuleFile& b) {
  FUZZ_CHECK(a.byteOrderMark == b.byteOrderMark);
  FUZZ_CHECK(a.lines.size() == b.lines.size());
  for (std::size_t i = 0; i < a.lines.size(); ++i) {
    FUZZ_CHECK(a.lines[i].kind == b.lines[i].kind);
    FUZZ_CHECK(a.lines[i].Text() == b.lines[i].Text());
    FUZZ_CHECK(a.lines[i].fault == b.lines[i].fault);
    if (a.lines[i].kind == QrRuleLine::Kind::kRule)
      FUZZ_CHECK(SameRule(a.lines[i].rule, b.lines[i].rule));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  QrRuleFile rules = QrRuleFile::Parse(bytes);
  std::size_t line_feeds = 0;
  for (char c : bytes) line_feeds += c == '\n';
  FUZZ_CHECK(rules.lines.size() == line_feeds || rules.lines.size() == line_feeds + 1);
  for (const QrRuleLine& line : rules.lines) {
    FUZZ_CHECK((line.kind == QrRuleLine::Kind::kBad) == (line.fault != QrRuleFault::kNone));
    if (line.kind == QrRuleLine::Kind::kRule) FUZZ_CHECK(!line.rule.text.empty());
  }
  CheckSameLines(rules, Rewritten(rules));

  // A save that saw every other rule match, on a fixed day.
  std::vector<QrRule> matched;
  const std::vector<std::size_t> rule_lines = rules.RuleLines();
  for (std::size_t i = 0; i < rule_lines.size(); i += 2)
    matched.push_back(rules.lines[rule_lines[i]].rule);
  const QrDay today = QrDayOf(2026, 6, 15);
  rules.NoteSave(matched, today);
  for (std::size_t at : rules.RuleLines()) {
    FUZZ_CHECK(rules.lines[at].rule.lastMatch != kNoDay);
    FUZZ_CHECK(!rules.lines[at].rule.IsExpired(today));
  }
  FUZZ_CHECK(!rules.NoteSave(matched, today));
  CheckSameLines(rules, Rewritten(rules));
  return 0;
}
