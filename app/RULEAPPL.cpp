// The rules applied to a summary's new threads, newsgroup by newsgroup.
#include "app/RULEAPPL.h"

#include "app/RULEFILE.h"
#include "app/GRPSUMM.h"

namespace {

// The rules for one newsgroup, in the file's order, each with its place among all the rules.
struct GroupRule {
  const QrRule* rule;
  std::size_t index;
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

void ApplyToGroup(const std::vector<GroupRule>& rules, const QrGroupSummary& group,
                  std::vector<bool>& matched, QrRuleOutcome& outcome) {
  group.threads->ForEach([&](QrThread& thread) {
    if (thread.status != QrThread::New) return;
    for (const GroupRule& candidate : rules) {
      if (!candidate.rule->Matches(thread.subject)) continue;
      Apply(*candidate.rule, thread, outcome);
      matched[candidate.index] = true;
      return;
    }
  });
}

}  // namespace

QrRuleOutcome QrApplyRules(const QrRuleFile& rules, const QrGroupSummaryList& list) {
  QrRuleOutcome outcome;
  std::vector<const QrRule*> all;
  for (std::size_t at : rules.RuleLines()) all.push_back(&rules.lines[at].rule);
  outcome.hadRules = !all.empty();
  if (all.empty()) return outcome;
  std::vector<bool> matched(all.size(), false);
  std::vector<GroupRule> group_rules;
  for (const QrGroupSummary* group : list) {
    group_rules.clear();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i]->AppliesTo(group->name)) group_rules.push_back({all[i], i});
    if (!group_rules.empty()) ApplyToGroup(group_rules, *group, matched, outcome);
  }
  for (std::size_t i = 0; i < all.size(); ++i)
    if (matched[i]) outcome.matched.push_back(*all[i]);
  return outcome;
}

QrRuleOutcome QrApplyRulesFile(const QrGroupSummaryList& list) {
  const std::string path = QrRulesPath();
  QrRuleFile rules;
  if (!QrReadRulesFile(path, rules)) return QrRuleOutcome();
  QrReportBadRuleLines(path, rules);
  return QrApplyRules(rules, list);
}
