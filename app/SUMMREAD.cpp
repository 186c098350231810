// Reading the summary's lines on a worker, in chunks handed to the caller in file order.
#include "app/SUMMREAD.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "app/SUMMFMT.h"
#include "framework/ASSERT.h"

namespace {

// Each chunk holds about this much text, and at most this many lines (a file of empty subjects
// adds lines but no text).
constexpr std::size_t kChunkText = 60 * 1024;
constexpr std::size_t kChunkLines = 4096;
// The first chunk is small: most summaries are, and they need neither a worker nor the room.
constexpr std::size_t kFirstChunkText = 1024;
// What a block's lines take room for at first, by its size; a block holds any number of them.
constexpr std::size_t kTypicalLineBytes = 48;
constexpr std::size_t kAnyNumberOfLines = static_cast<std::size_t>(-1);

}  // namespace

QrSummaryLineReader::QrSummaryLineReader(os::TextFile& file, std::size_t chunks,
                                         std::size_t workers)
    : file_(file), chunk_count_(chunks < 2 ? 2 : chunks), most_workers_(workers < 1 ? 1 : workers) {
  chunks_.push_back(std::make_unique<Chunk>());  // the first, and the only one of a small file
}

// Only a summary longer than one chunk is worth workers and the other chunks; without a
// worker, Take reads each chunk itself.
void QrSummaryLineReader::StartWorkers() {
  while (chunks_.size() < chunk_count_) {
    chunks_.push_back(std::make_unique<Chunk>());
    free_.push_back(chunks_.back().get());
  }
  std::lock_guard<std::mutex> lock(mutex_);
  try {
    while (workers_.size() < most_workers_) {
      workers_.emplace_back([this] { Work(); });
      ++workers_running_;
    }
  } catch (const std::system_error&) {
    // No more threads to be had: those started share the file, or Take reads it alone.
  }
}

QrSummaryLineReader::~QrSummaryLineReader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  chunk_free_.notify_all();
  chunk_full_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

// Fills `chunk` with the next lines of `source`, about `room` characters and at most
// `most_lines` of them; false once it has no more. The text's room is taken first, so the
// lines' views into it stay valid.
bool QrSummaryLineReader::Fill(os::TextFile& source, Chunk& chunk, std::size_t room,
                               std::size_t most_lines) {
  chunk.lines.clear();
  chunk.text.clear();
  chunk.badLines = 0;
  chunk.firstBadLine.clear();
  chunk.text.reserve(room + kSummaryLinePiece);
  std::string_view piece;
  while (chunk.text.size() < room && chunk.lines.size() < most_lines) {
    if (!source.ReadPiece(piece, kSummaryLinePiece)) return false;
    if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
    QrSummaryLine line;
    std::string_view name, subject;
    if (QrIsGroupHeader(piece, name)) {
      line.kind = QrSummaryLine::kHeader;
      line.text = chunk.text.data() + chunk.text.size();
      line.size = static_cast<std::uint32_t>(name.size());
      chunk.text.append(name);
    } else if (QrParseArticleLine(piece, line.number, subject)) {
      line.kind = QrSummaryLine::kArticle;
      // Prepared where it was read, and only what threading needs is kept: reading the copy
      // back at once would wait for the copy's memory, which the caller's thread had last.
      const QrPreparedSubject prepared = QrPrepareSubject(subject);
      line.text = chunk.text.data() + chunk.text.size();
      line.size = static_cast<std::uint32_t>(prepared.normalized.size());
      line.hash = prepared.hash;
      line.wasReply = prepared.wasReply;
      chunk.text.append(prepared.normalized);
    } else {
      if (QrIsArticleNumberTooLarge(piece) && chunk.badLines++ == 0)
        chunk.firstBadLine.assign(piece);
      continue;
    }
    chunk.lines.push_back(line);
  }
  return true;
}

QrSummaryLineReader::Chunk* QrSummaryLineReader::TakeFree() {
  std::unique_lock<std::mutex> lock(mutex_);
  chunk_free_.wait(lock, [this] { return stopping_ || !free_.empty(); });
  if (stopping_) return nullptr;
  Chunk* chunk = free_.back();
  free_.pop_back();
  return chunk;
}

// Puts a filled chunk, if any, where Take finds it; the last worker to finish ends the file.
void QrSummaryLineReader::Finished(Chunk* full) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (full != nullptr) {
    full_.push_back(full);
  } else if (--workers_running_ == 0) {
    at_end_ = true;
  }
  chunk_full_.notify_one();  // only the caller waits for it
}

// Each worker fills free chunks until the file has no more or the reader stops. One worker
// alone reads the file's pieces straight from its buffer. Workers that share the file take its
// blocks in turn and find their lines side by side; a block is whole lines, so its pieces are
// the ones the file would have given there.
void QrSummaryLineReader::Work() {
  try {
    os::TextFile block_file;
    bool more = true;
    while (more) {
      Chunk* chunk = TakeFree();
      if (chunk == nullptr) break;
      if (most_workers_ == 1) {
        // A full chunk takes room for its lines at once rather than growing to it step by step.
        chunk->lines.reserve(kChunkLines);
        more = Fill(file_, *chunk, kChunkText, kChunkLines);
        chunk->turn = next_turn_read_++;
      } else if (ReadBlock(*chunk)) {
        block_file.OpenMemoryForReading(chunk->block);
        chunk->lines.reserve(chunk->block.size() / kTypicalLineBytes);
        Fill(block_file, *chunk, chunk->block.size(), kAnyNumberOfLines);
      } else {
        GiveBack(chunk);  // to a worker still waiting for one, which finds the end too
        break;
      }
      Finished(chunk);
    }
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    failure_ = std::current_exception();
  }
  Finished(nullptr);
}

// The next block of the file and its turn; false once the file has no more, or on a read
// error, which the file keeps.
bool QrSummaryLineReader::ReadBlock(Chunk& chunk) {
  std::lock_guard<std::mutex> lock(file_mutex_);
  if (file_ended_) return false;
  if (!file_.ReadLines(chunk.block, kChunkText)) file_ended_ = true;
  if (chunk.block.empty()) {
    file_ended_ = true;
    return false;
  }
  chunk.turn = next_turn_read_++;
  return true;
}

bool QrSummaryLineReader::Next(const std::vector<QrSummaryLine>*& lines) {
  if (given_ != nullptr) GiveBack(given_);
  given_ = Take();
  if (given_ == nullptr) return false;
  lines = &given_->lines;
  return true;
}

const QrSummaryLineReader::Chunk* QrSummaryLineReader::Take() {
  // Until a worker runs, the caller reads each chunk itself, the first one small.
  if (workers_.empty()) {
    if (at_end_) return nullptr;
    Chunk* chunk = chunks_.front().get();
    if (started_) {
      std::lock_guard<std::mutex> lock(mutex_);
      QR_PRECONDITION(!free_.empty());
      if (free_.empty()) return nullptr;
      chunk = free_.back();
      free_.pop_back();
    }
    chunk->lines.reserve(started_ ? kChunkLines : 0);
    at_end_ = !Fill(file_, *chunk, started_ ? kChunkText : kFirstChunkText, kChunkLines);
    if (!started_ && !at_end_) StartWorkers();
    started_ = true;
    return Taken(chunk);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  auto next = full_.end();
  chunk_full_.wait(lock, [&] {
    next = std::find_if(full_.begin(), full_.end(),
                        [this](const Chunk* chunk) { return chunk->turn == next_turn_taken_; });
    return next != full_.end() || at_end_ || failure_;
  });
  if (next == full_.end()) {
    if (failure_) std::rethrow_exception(failure_);
    return nullptr;
  }
  Chunk* chunk = *next;
  full_.erase(next);
  ++next_turn_taken_;
  lock.unlock();
  return Taken(chunk);
}

// Chunks are taken in file order, so the first bad line of the first chunk that has one is the
// summary's first.
const QrSummaryLineReader::Chunk* QrSummaryLineReader::Taken(const Chunk* chunk) {
  if (chunk->badLines > 0 && bad_lines_ == 0) first_bad_line_ = chunk->firstBadLine;
  bad_lines_ += chunk->badLines;
  return chunk;
}

void QrSummaryLineReader::GiveBack(const Chunk* chunk) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(const_cast<Chunk*>(chunk));
  }
  chunk_free_.notify_one();
}
