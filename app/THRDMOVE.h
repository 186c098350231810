// Moving the thread database (Index.TDB, Global.TDB and the newsgroup files) and the rules
// (Rules.txt) from one thread directory to another, all of it or none of it.
#pragma once

#include <string>

// Moves every "*.TDB" file of `old_directory`, and Rules.txt, into `new_directory`. True when the
// database is now in the new directory, or there was nothing to move (no such file, or no old
// directory). False when it stays in the old one: the failure has been reported (57427 with the
// file that failed, 57428 when the search failed) and the files already moved have been moved back.
bool QrMoveThreadDatabase(const std::string& old_directory, const std::string& new_directory);
