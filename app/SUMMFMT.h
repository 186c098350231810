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
// An article line: digits, then ":", then the subject. A number larger than an article number
// holds makes no article line.
bool QrParseArticleLine(std::string_view piece, QrArticleNumber& number, std::string_view& subject);
// Whether the piece has the shape of an article line whose number is larger than an article
// number holds: a bad line, which the reader leaves out and reports.
bool QrIsArticleNumberTooLarge(std::string_view piece);

// The three pieces of a written summary; each returns false on a write error.
bool QrWriteGroupStart(os::TextFile& file, const std::string& name);
bool QrWriteArticle(os::TextFile& file, QrArticleNumber number, std::string_view subject);
bool QrWriteGroupEnd(os::TextFile& file);
