// The summary's lines read ahead: a worker reads the file, finds the group headers and the
// article lines and prepares each subject, while the caller threads the lines already found.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/THREAD.h"
#include "platform/os/file.h"

// A group header or an article line of the summary, in the reader's keeping. It is kept small:
// a million of them pass from the reader's thread to the caller's.
struct QrSummaryLine {
  enum Kind : std::uint8_t { kHeader, kArticle };

  // A header's newsgroup name.
  std::string_view name() const { return std::string_view(text, size); }
  // An article's subject, normalized and hashed.
  QrPreparedSubject subject() const { return QrPreparedSubject{name(), hash, wasReply}; }

  QrArticleNumber number = 0;
  const char* text = nullptr;  // the name or the normalized subject
  std::uint32_t size = 0;
  std::uint32_t hash = 0;
  Kind kind = kHeader;
  bool wasReply = false;
};

class QrSummaryLineReader {
 public:
  // Starts reading the rest of `file`, which is the reader's until it is destroyed.
  explicit QrSummaryLineReader(os::TextFile& file);
  QrSummaryLineReader(const QrSummaryLineReader&) = delete;
  QrSummaryLineReader& operator=(const QrSummaryLineReader&) = delete;
  // Stops reading, if it has not ended, and waits for the worker.
  ~QrSummaryLineReader();

  // The next lines in file order, valid until the next call; false once every line was given.
  // A failure of the worker's own (no memory) is thrown here.
  bool Next(const std::vector<QrSummaryLine>*& lines);

 private:
  // Lines whose names and subjects lie in `text`.
  struct Chunk {
    std::vector<QrSummaryLine> lines;
    std::string text;
  };

  void StartWorker();
  bool Fill(Chunk& chunk, std::size_t room);
  void Work();
  Chunk* TakeFree();

  os::TextFile& file_;
  Chunk first_chunk_;                           // read by the caller; the only one of a small file
  std::vector<std::unique_ptr<Chunk>> chunks_;  // the worker's others
  std::vector<Chunk*> free_;
  std::vector<Chunk*> full_;  // oldest first (a deque takes memory even empty)
  Chunk* given_ = nullptr;    // the lines the caller holds
  bool started_ = false;      // the first chunk was read
  bool at_end_ = false;       // the whole file was read
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread worker_;  // not running: Next reads the file itself
};
