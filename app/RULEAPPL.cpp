// The rules applied to a summary's new threads, newsgroup by newsgroup.
#include "app/RULEAPPL.h"

#include <string>
#include <string_view>

#include "app/GRPSUMM.h"
#include "app/RULEFILE.h"
#include "app/SUBJMTCH.h"

namespace {

// A rule made ready to be tried against many subjects: its text folded once when the case does
// not count, and its place among all the rules.
struct PreparedRule {
  const QrRule* rule;
  std::size_t index;
  std::string folded_text;
};

// A subject as the rules of one newsgroup try it: as it stands, and folded once for all the
// rules that do not mind the case.
class Subject {
 public:
  Subject(std::string_view text, std::string& folded_room) : text_(text), folded_(folded_room) {}
  bool Contains(const PreparedRule& candidate) {
    if (candidate.rule->text.empty()) return false;
    if (candidate.rule->matchCase) return text_.find(candidate.rule->text) != std::string::npos;
    if (!folded_ready_) QrFoldCase(text_, folded_);
    folded_ready_ = true;
    return folded_.find(candidate.folded_text) != std::string::npos;
  }

 private:
  std::string_view text_;
  std::string& folded_;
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
  std::string folded_room;
  group.threads->ForEach([&](QrThread& thread) {
    if (thread.status != QrThread::New) return;
    Subject subject(thread.subject, folded_room);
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
    all.push_back({&rules.lines[at].rule, all.size(), std::string()});
    QrFoldCase(all.back().rule->text, all.back().folded_text);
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
