// The rules applied to a summary's new threads, newsgroup by newsgroup.
#include "app/RULEAPPL.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/GRPSUMM.h"
#include "app/RULEFILE.h"
#include "app/SUBJDEC.h"
#include "app/SUBJMTCH.h"

namespace {

// A rule made ready to be tried against many subjects: its text as the user reads it, folded
// once when the case does not count, the same as bytes when it is all ASCII, and its place
// among all the rules.
struct PreparedRule {
  const QrRule* rule = nullptr;
  std::size_t index = 0;
  std::u16string text;
  std::u16string folded_text;
  bool ascii = false;
  std::string ascii_text;
  std::string folded_ascii_text;
};

PreparedRule Prepare(const QrRule& rule, std::size_t index) {
  PreparedRule prepared;
  prepared.rule = &rule;
  prepared.index = index;
  prepared.text = QrRuleTextShown(rule.text);
  QrFoldCase(prepared.text, prepared.folded_text);
  prepared.ascii = std::all_of(prepared.text.begin(), prepared.text.end(),
                               [](char16_t unit) { return unit < 0x80; });
  if (!prepared.ascii) return prepared;
  prepared.ascii_text.assign(prepared.text.begin(), prepared.text.end());
  QrFoldCase(prepared.ascii_text, prepared.folded_ascii_text);
  return prepared;
}

// Room that the subjects of a newsgroup use in turn.
struct SubjectRoom {
  std::u16string shown, folded;
  std::string folded_ascii;
};

// A thread's subject as the rules of its newsgroup try it, as the panes show it: most subjects
// show their bytes as they stand, and are matched as bytes; the others are decoded. Each is
// folded for the rules that do not mind the case; all of it at most once.
class Subject {
 public:
  Subject(std::string_view bytes, SubjectRoom& room)
      : bytes_(bytes), as_it_stands_(QrIsShownAsItStands(bytes)), room_(room) {}

  bool Contains(const PreparedRule& candidate) {
    if (candidate.text.empty()) return false;
    if (as_it_stands_) return candidate.ascii && ContainsAscii(candidate);
    if (!shown_ready_) {
      room_.shown.clear();
      QrAppendDecodedSubject(bytes_, room_.shown);
      shown_ready_ = true;
    }
    if (candidate.rule->matchCase) return room_.shown.find(candidate.text) != std::u16string::npos;
    if (!folded_ready_) QrFoldCase(room_.shown, room_.folded);
    folded_ready_ = true;
    return room_.folded.find(candidate.folded_text) != std::u16string::npos;
  }

 private:
  bool ContainsAscii(const PreparedRule& candidate) {
    if (candidate.rule->matchCase) return bytes_.find(candidate.ascii_text) != std::string::npos;
    if (!folded_ready_) QrFoldCase(bytes_, room_.folded_ascii);
    folded_ready_ = true;
    return room_.folded_ascii.find(candidate.folded_ascii_text) != std::string::npos;
  }

  std::string_view bytes_;
  bool as_it_stands_;
  SubjectRoom& room_;
  bool shown_ready_ = false;
  bool folded_ready_ = false;
};

void Apply(const QrRule& rule, QrThread& thread, QrRuleOutcome& outcome) {
  if (rule.action == QrRule::Action::kSelect) {
    thread.selected = true;
    ++outcome.selected;
  } else {
    thread.status = QrThread::Skipped;
    thread.selected = false;
    ++outcome.skipped;
  }
}

void ApplyToGroup(const std::vector<const PreparedRule*>& rules, const QrGroupSummary& group,
                  std::vector<bool>& matched, QrRuleOutcome& outcome) {
  SubjectRoom room;
  group.threads->ForEach([&](QrThread& thread) {
    if (thread.status != QrThread::New) return;
    Subject subject(thread.subject, room);
    for (const PreparedRule* candidate : rules) {
      if (!subject.Contains(*candidate)) continue;
      Apply(*candidate->rule, thread, outcome);
      matched[candidate->index] = true;
      return;
    }
  });
}

}  // namespace

QrRuleOutcome QrApplyRules(const QrRuleFile& rules, const QrGroupSummaryList& list) {
  QrRuleOutcome outcome;
  std::vector<PreparedRule> all;
  for (std::size_t at : rules.RuleLines()) {
    all.push_back(Prepare(rules.lines[at].rule, all.size()));
  }
  outcome.hadRules = !all.empty();
  if (all.empty()) return outcome;
  std::vector<bool> matched(all.size(), false);
  std::vector<const PreparedRule*> group_rules;
  for (const QrGroupSummary* group : list) {
    group_rules.clear();
    for (const PreparedRule& rule : all)
      if (rule.rule->AppliesTo(group->name)) group_rules.push_back(&rule);
    if (!group_rules.empty()) ApplyToGroup(group_rules, *group, matched, outcome);
  }
  for (const PreparedRule& rule : all)
    if (matched[rule.index]) outcome.matched.push_back(*rule.rule);
  return outcome;
}

QrRuleOutcome QrApplyRulesFile(const QrGroupSummaryList& list) {
  const std::string path = QrRulesPath();
  QrRuleFile rules;
  if (!QrReadRulesFile(path, rules)) return QrRuleOutcome();
  QrReportBadRuleLines(path, rules);
  return QrApplyRules(rules, list);
}
