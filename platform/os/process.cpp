// Command-line words: quoting and splitting by the C run time's rules and quoting for batch
// files, the same on both targets.
#include "platform/os/process.h"

#include <cctype>
#include <cstring>

namespace os {

namespace {

// An empty word unquoted would vanish from the line.
bool NeedsQuotes(const std::string& word) {
  return word.empty() || word.find_first_of(" \t\"") != std::string::npos;
}

// Characters that mean nothing to cmd.exe outside quotes. Everything else of ASCII is quoted
// rather than listed, the letters of the code page above it are left alone.
bool IsPlainForBatch(unsigned char c) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("#$*+-./:?@\\_", c) != nullptr && c != '\0';
}

// A word ending in a backslash is quoted too, so that a batch file that quotes "%~1" itself
// does not see its closing quote escaped.
bool NeedsBatchQuotes(const std::string& word) {
  if (word.empty() || word.back() == '\\') return true;
  for (char c : word)
    if (!IsPlainForBatch(static_cast<unsigned char>(c))) return true;
  return false;
}

// cmd.exe reading its own command line keeps the first % of %% (it opens no variable) and
// expands %cd:~,% (the substring of CD from its start to its start) to nothing: one % is left,
// which no text after it can join into a variable. Wine's cmd.exe expands the word once more
// where the batch file uses it, and there %% is the batch file's one %.
std::string EscapedPercent(BatchExpansions expansions) {
  return expansions == BatchExpansions::kOnce ? "%%cd:~,%" : "%%cd:~,%%%cd:~,%";
}

}  // namespace

std::string QuoteCommandArgument(const std::string& word) {
  if (!NeedsQuotes(word)) return word;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote itself is escaped.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // Backslashes before the closing quote are doubled so that the quote still closes.
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::string QuoteBatchArgument(const std::string& word, BatchExpansions expansions) {
  const bool quote = NeedsBatchQuotes(word);
  std::string quoted = quote ? "\"" : "";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      quoted += c;
      continue;
    }
    if (c == '"') {
      // The backslashes before it are doubled, and the quote is doubled, which leaves cmd.exe's
      // quoting as it was and gives the program one literal quote.
      quoted.append(backslashes, '\\');
      quoted += "\"\"";
    } else if (c == '%') {
      quoted += EscapedPercent(expansions);
    } else {
      quoted += c;
    }
    backslashes = 0;
  }
  if (quote) {
    // Backslashes before the closing quote are doubled so that the quote still closes.
    quoted.append(backslashes, '\\');
    quoted += '"';
  }
  return quoted;
}

bool HasBatchExtension(const std::string& program) {
  if (program.size() < 4) return false;
  std::string extension = program.substr(program.size() - 4);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".bat" || extension == ".cmd";
}

std::string CommandLineWith(const std::string& command, const std::vector<std::string>& words) {
  BatchExpansions expansions = BatchExpansions::kOnce;
  const bool batch = RunsBatchFile(command, expansions);
  std::string line = command;
  for (const std::string& word : words)
    line += " " + (batch ? QuoteBatchArgument(word, expansions) : QuoteCommandArgument(word));
  return line;
}

std::vector<std::string> SplitCommandLine(const std::string& command_line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  std::size_t backslashes = 0;
  for (char c : command_line) {
    if (c == '\\') {
      ++backslashes;
      in_word = true;
      continue;
    }
    if (c == '"') {
      word.append(backslashes / 2, '\\');
      if (backslashes % 2 == 1)
        word += '"';
      else
        quoted = !quoted;
      backslashes = 0;
      in_word = true;
      continue;
    }
    word.append(backslashes, '\\');
    backslashes = 0;
    if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
      continue;
    }
    word += c;
    in_word = true;
  }
  word.append(backslashes, '\\');
  if (in_word) words.push_back(word);
  return words;
}

}  // namespace os
