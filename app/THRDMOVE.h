// Changing the thread directory: the thread memory (Index.TDB, Global.TDB, the newsgroup files
// and the rules, Rules.txt) moves from one directory to the other, all of it or none of it, or
// the memory that is already in the new directory is used; two memories never mix.
#pragma once

#include <string>

// Moves every file of the thread memory in `old_directory` into `new_directory`. True when
// the memory is now in the new directory, or there was nothing to move (no such file, or no
// old directory). False when it stays in the old one: the failure has been reported (57427
// with the file that failed, 57428 when the search failed) and the files already moved have
// been moved back.
bool QrMoveThreadDatabase(const std::string& old_directory, const std::string& new_directory);

// Whether `directory` holds a thread memory of its own (its Index.TDB).
bool QrHoldsThreadMemory(const std::string& directory);

enum class QrThreadDirectoryChange {
  kMoved,      // the memory went along to the new directory
  kUsedThere,  // the new directory's own memory is used; the current one stays where it was
  kKept,       // the old directory stays in force, and its memory with it
};

// Takes the thread memory from `old_directory` to `new_directory`. The index is first written,
// on the disk, into the old directory, so that no number handed out in this run is lost there.
// When the new directory holds a memory of its own the user is asked (57463) whether to use it
// instead: Yes uses it, No keeps the old directory; nothing is moved either way. Otherwise the
// memory is moved, and a failed move keeps the old directory.
QrThreadDirectoryChange QrChangeThreadDirectory(const std::string& old_directory,
                                                const std::string& new_directory);
