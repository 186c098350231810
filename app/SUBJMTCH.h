// Picking threads by a text in their subject: the rule of the select-matching dialog.
#pragma once

#include <string>
#include <string_view>

// The subject part of a thread pane's line, as the pane lists it: what follows the message
// count and its tab ("Re: " included for a thread of replies). A line without a tab is all
// subject.
std::u16string_view QrListedSubject(std::u16string_view line);

// Whether `text` occurs in `subject`, both as the user sees them. Unless `match_case`, the
// letters A to Z match in either case, as the threading compares subjects; every other
// character matches only itself. An empty text matches nothing, so that Select and Deselect
// with nothing typed leave a selection made by hand alone.
bool QrSubjectMatches(std::u16string_view subject, std::u16string_view text, bool match_case);

// The same for the bytes of a subject, matched as the panes show it (app/SUBJDEC.h).
bool QrDecodedSubjectMatches(std::string_view subject, std::u16string_view text, bool match_case);

// `text` with A to Z folded to a to z, into `folded` (whose room is used again): a folded text
// contains another folded one exactly when QrSubjectMatches finds it without `match_case`, so a
// subject tried against many texts is folded once.
void QrFoldCase(std::u16string_view text, std::u16string& folded);
// The same for the bytes of a subject that the panes show as they stand (app/SUBJDEC.h).
void QrFoldCase(std::string_view text, std::string& folded);
