// Rules.txt in the thread directory: reading it, rewriting it durably, and what a save and a
// bad line report.
#pragma once

#include <string>
#include <vector>

#include "app/RULES.h"

// The rules' file name in the thread directory, which moves with the thread memory.
constexpr const char kRulesFileName[] = "Rules.txt";

// Rules.txt in the thread directory in force.
std::string QrRulesPath();

// Reads the rules file at `path` into `rules`. True also when there is no such file (then
// there are no rules); false when it is there and cannot be read, which has been reported: such
// a file must not be rewritten, or its rules would be lost.
bool QrReadRulesFile(const std::string& path, QrRuleFile& rules);
// Rewrites the file at `path` with `rules` through a temporary file beside it, so that a
// failure leaves the old one whole; false, reported, when it could not.
bool QrWriteRulesFile(const std::string& path, const QrRuleFile& rules);
// One report of every line that cannot be read, each with its number and what is wrong with
// it; nothing when every line reads.
void QrReportBadRuleLines(const std::string& path, const QrRuleFile& rules);
// Adds `rule` to Rules.txt of the thread directory, before every other rule, so that it decides
// over older ones; a new file starts with a comment naming the fields. False, reported, when the
// file could not be read or written.
bool QrRememberRule(const QrRule& rule);
// What a save does with Rules.txt as it is now (see QrRuleFile::NoteSave), with the rules an
// open saw match; the file is rewritten only when that changed it.
void QrRecordRuleMatches(const std::vector<QrRule>& matched);
