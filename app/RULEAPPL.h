// Applying the rules to the new threads of a summary that was just read.
#pragma once

#include <cstddef>
#include <vector>

#include "app/RULES.h"

class QrGroupSummaryList;

// What the rules did to one summary.
struct QrRuleOutcome {
  std::size_t selected = 0;     // new threads that a select rule selected
  std::size_t skipped = 0;      // new threads that a skip rule put among the skipped ones
  std::vector<QrRule> matched;  // every rule that matched a thread, once, in the file's order
  bool hadRules = false;        // whether the file held a rule at all
};

// Gives each new thread of every newsgroup of `list` the action of the first rule of `rules`
// for its newsgroup that matches its subject: a select rule selects it, a skip rule puts it
// among the skipped threads, unselected. A thread the thread memory knows keeps the user's own
// decision, and no newsgroup becomes viewed.
QrRuleOutcome QrApplyRules(const QrRuleFile& rules, const QrGroupSummaryList& list);
// What an open does with Rules.txt of the thread directory: reads it, reports its bad lines
// once, and applies its rules to `list`.
QrRuleOutcome QrApplyRulesFile(const QrGroupSummaryList& list);
