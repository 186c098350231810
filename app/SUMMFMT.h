// The summary text format: group headers and article lines, parsed from and written to a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/THREAD.h"
#include "platform/os/file.h"

// The longest piece of a line that the reader takes as one line.
constexpr std::size_t kSummaryLinePiece = 131;

// A group header ("*** " and the name) among the pieces of a line, without its line feed.
bool QrIsGroupHeader(std::string_view piece, std::string_view& name);
// An article line: digits, then ":", then the subject. More digits than 64 bits hold give
// 18446744073709551615.
bool QrParseArticleLine(std::string_view piece, QrArticleNumber& number, std::string_view& subject);

// The three pieces of a written summary; each returns false on a write error.
bool QrWriteGroupStart(os::TextFile& file, const std::string& name);
bool QrWriteArticle(os::TextFile& file, QrArticleNumber number, std::string_view subject);
bool QrWriteGroupEnd(os::TextFile& file);
