// The three thread settings held in memory for the whole run, and their loading from the store.
#pragma once

#include <cstdint>
#include <string>

// Whether a new thread starts selected (not 0 = on).
extern std::int32_t threadPreselect;
// Where Index.TDB and the newsgroup files live.
extern std::string threadDirectory;
// How many days a remembered thread survives a rewrite of its file.
extern std::int32_t threadExpiration;

// Reads Preselect, Thread Directory and Expiration from the "Threads" section, in that order;
// a value that is missing or cannot be read takes its default.
void LoadThreadSettings();
