// The thread database's record lines ("date<tab>mark<tab>subject"), read and written, and the
// whole lines its files are read in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/SUBJIDX.h"
#include "platform/os/clock.h"
#include "platform/os/file.h"

struct QrThreadRecord {
  os::Seconds time = 0;   // for a record read from a file, local midnight of its date
  QrSubjectText subject;  // a database's record: kept by the database, and valid while it lives
  char mark = 'S';        // 'R' read; anything else counts as skipped
};

// Reads one newsgroup-file line into `record`, whose subject then lies in `line`; false for a
// line that does not match "date<tab>mark<tab>subject" (comment lines included).
bool QrParseThreadRecord(std::string_view line, QrThreadRecord& record);

// Writes a newsgroup file's header and every record of `records` not older than `expiration`
// days at `now`; false on a write error.
bool QrWriteThreadRecords(os::TextFile& file, const std::vector<QrThreadRecord>& records,
                          os::Seconds now, std::int32_t expiration);

// One whole line without its line feed, however long; false at the end of the file or on a
// read error (then file.error() is not 0). A line that lies whole in the file's buffer is not
// copied; a longer one is gathered in `storage`. `line` stays valid until the next read.
bool QrReadWholeLine(os::TextFile& file, std::string& storage, std::string_view& line);
// A decimal integer as "%d" takes it: blanks, a sign, at least one digit. Values beyond
// `limit` in size do not match.
bool QrParseDecimal(std::string_view text, std::size_t& at, std::int64_t limit,
                    std::int64_t& value);
