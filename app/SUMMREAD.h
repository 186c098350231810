// The summary's lines read ahead: a worker reads the file, finds the group headers and the
// article lines and prepares each subject, while the caller threads the lines already found.
// For a large summary several workers can share it: each takes the next block of whole lines
// from the file in turn and finds the lines in it beside the others. The workers fill chunks
// the caller hands them and gives back, so that only a few chunks are ever in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/THREAD.h"
#include "platform/os/file.h"
#include "platform/os/sync.h"
#include "platform/os/workers.h"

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
  // Lines whose names and subjects lie in `text`.
  struct Chunk {
    std::vector<QrSummaryLine> lines;
    std::string text;
    std::string block;          // the file's bytes they were found in, when workers share it
    os::TextFile block_reader;  // which reads them there
    std::uint64_t turn = 0;     // its place in file order among the workers' chunks
    bool last = false;          // the file had no more lines after these
    // Article lines left out because their numbers are too large: how many, and the first.
    std::size_t badLines = 0;
    std::string firstBadLine;
  };

  // A few chunks in flight keep both sides busy; a caller that holds several at once asks for
  // more.
  static constexpr std::size_t kChunks = 4;

  // Starts reading the rest of `file`, which is the reader's until it is destroyed, in up to
  // `chunks` chunks at a time (at least 2), with up to `workers` workers.
  explicit QrSummaryLineReader(os::TextFile& file, std::size_t chunks = kChunks,
                               std::size_t workers = 1);
  QrSummaryLineReader(const QrSummaryLineReader&) = delete;
  QrSummaryLineReader& operator=(const QrSummaryLineReader&) = delete;
  // Stops reading, if it has not ended, and waits for the workers.
  ~QrSummaryLineReader();

  // The next lines in file order, valid until the next call; false once every line was given.
  // A failure of a worker's own (no memory), or no memory to hand a chunk over, is thrown here.
  bool Next(const std::vector<QrSummaryLine>*& lines);

  // The same for a caller that holds several chunks at once: the next chunk in file order, or
  // null once every line was given. Each is the caller's until it gives it back, in any order;
  // it may hold at most `chunks` - 1 at a time. Both throw as Next does.
  const Chunk* Take();
  void GiveBack(const Chunk* chunk);

  // The article lines left out so far because their numbers are too large, in the chunks
  // taken: how many, and the first in file order.
  std::size_t BadLines() const { return bad_lines_; }
  const std::string& FirstBadLine() const { return first_bad_line_; }

 private:
  // A chunk a worker fills, and the task that does it.
  struct Filling {
    Chunk* chunk;
    os::Workers::Ticket ticket;
  };
  static constexpr std::uint64_t kNoTurn = static_cast<std::uint64_t>(-1);

  const Chunk* ReadHere();
  void StartWorkers();
  void HandToWorker(Chunk* chunk);
  const Chunk* TakeFilled();
  static bool Fill(os::TextFile& source, Chunk& chunk, std::size_t room, std::size_t most_lines);
  void FillInTurn(Chunk& chunk);
  void FillFromBlock(Chunk& chunk);
  bool ReadBlock(Chunk& chunk);
  const Chunk* Taken(const Chunk* chunk);

  os::TextFile& file_;
  const std::size_t chunk_count_;
  const std::size_t most_workers_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<Chunk*> free_;      // while the caller reads each chunk itself
  std::vector<Filling> filling_;  // handed to the workers, oldest first
  const Chunk* given_ = nullptr;  // the lines Next handed out last
  std::size_t bad_lines_ = 0;     // of the chunks taken, on the caller's thread
  std::string first_bad_line_;
  bool started_ = false;          // the first chunk was read
  bool at_end_ = false;           // every line was handed out
  std::uint64_t next_turn_taken_ = 0;
  // The file, while one worker reads it or several share it.
  os::Mutex file_mutex_;
  std::uint64_t next_turn_read_ = 0;
  bool file_ended_ = false;
  os::Workers workers_;  // none: the caller reads each chunk itself
};
